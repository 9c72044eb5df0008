/*
 * Starts the main form by loading, then activating it, and sends simulated keys to whichever
 * control has the focus at that moment.
 */
#include "support/form_fixture.h"

#include <gtest/gtest.h>

namespace lumor::test {

FormFixture::FormFixture() : form(ports) {}

void FormFixture::start() {
    form.load();
    form.activate();
}

void FormFixture::down(int vk, int shift) {
    if (Control* c = form.controls.focused(); c && c->onKeyDown) c->onKeyDown(vk, shift);
}

void FormFixture::up(int vk, int shift) {
    if (Control* c = form.controls.focused(); c && c->onKeyUp) c->onKeyUp(vk, shift);
}

void expectSettingsRecoveryBox(const ScriptedDialogs& dialogs) {
    // A wrong count leaves this function here, so boxes[0] is never read from an empty list.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].text, "读取设置文件出错，软件需重新启动!");
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(dialogs.boxes[0].timeoutMs, 5000);
}

}  // namespace lumor::test
