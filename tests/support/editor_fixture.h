// The music editor under test: a started main form, the program's editor stores and an
// editor form on the main form's shared state, MIDI module and ports, loaded and activated
// as the editor button opens it, its start-up messages taken.
#pragma once

#include "editor/editor_form.h"
#include "editor/editor_store.h"
#include "support/form_fixture.h"

namespace lumor::test {

struct EditorFixture : FormFixture {
    EditorFixture() : context{form.s, form.midi, ports}, editor(context, store, EditorLink{}) {
        start();
        editor.load();
        editor.activate();
        takeSent();
    }

    EditorStore store;
    PartContext context;
    EditorForm editor;
};

}  // namespace lumor::test
