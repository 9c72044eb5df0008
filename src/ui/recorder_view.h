// The recorder panel "Mp3录放机" as the main window and the music editor show it: its frame
// with the position marker's track, the marker, and where the panel's controls lie in the
// frame.
#pragma once

#include <QRect>
#include <vector>

#include "recorder/recorder_panel.h"
#include "ui/control_binding.h"

class QPainter;

namespace lumor {

// The frame with the play list hidden, relative to the frame's own origin.
inline constexpr QSize kRecorderFrameSize(400, kPlayListHiddenHeight);

// The titled frame and the marker's track (its left edge runs from 8 to 252).
void paintRecorderFrame(QPainter& p, const QRect& r);

// A control of the panel and where it lies in the frame.
struct RecorderPlace {
    const char* name;
    QRect rect;
    Look look;
};
// The panel's controls in the frame, the frame itself (Luyinji) excepted; the play list,
// random play and the list's toggle only for the main window's copy.
std::vector<RecorderPlace> recorderPlaces(RecorderCopy copy);

}  // namespace lumor
