// The help topics of the help tab: "简介", "演奏", "自动", "节奏", "和弦", "迷你", "录音重放".
#pragma once

#include <string_view>

namespace lumor {

inline constexpr int kHelpTopicCount = 7;

// The caption of help topic t (0..6).
std::string_view helpTopicCaption(int topic);
// The help text of topic t (0..6), lines ended by CR LF; empty outside 0..6.
std::string_view helpText(int topic);

}  // namespace lumor
