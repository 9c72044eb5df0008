#include "editor/editor_form.h"

#include "editor/editor_file.h"
#include "editor/editor_playback.h"

namespace lumor {

EditorForm::EditorForm(PartContext& c, EditorStore& st, EditorLink l)
    : YYDS(c.ports.timers),
      recorder(c),
      BarSettings(size_t(kEditorBars)),
      context(c),
      store(st),
      link(std::move(l)) {
    controls.add(YF1);
    for (auto* row : {&DJY1, &DJY2, &DJY3, &DJY4, &DJY5}) controls.add(*row);
    controls.add(SYYQ);
    controls.add(YQYL);
    controls.add(RowLabel);
    for (Control* ctl : std::initializer_list<Control*>{
             &HScroll1, &XJZS,  &XJXSS,  &DQSUDU, &DQYD,     &ComDevies, &BCBXJ,
             &QinKong,  &CHARU, &ZDXJZS, &BZWJ,   &TUICHU,   &HelpLabel, &DkBianji,
             &BCBJ,     &DRYP,  &ST1,    &ST2,    &HScroll3, &ShenDu})
        controls.add(*ctl);
    controls.add(JPFL);
    controls.add(Check1);
    controls.addTimer("YYDS", YYDS);
    recorder.registerControls(controls);
    wireEditorPlayback(*this);
    wireEditorFileButtons(*this);
}

void EditorForm::load() {}
void EditorForm::activate() {}
void EditorForm::unload() {}

CheckBox& EditorForm::gridBox(int k, int p) {
    ControlArray<CheckBox>* rows[5] = {&DJY1, &DJY2, &DJY3, &DJY4, &DJY5};
    return (*rows[k])[p];
}

}  // namespace lumor
