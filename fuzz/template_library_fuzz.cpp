// The chord template library HxJzMx.txt as the chord panel uses it: "随机" (Command3) reads
// the library and takes lines of it as its three templates, which are recognised and expanded
// over the chord order; the audition plays them for a while; "保存" (Command4) appends the
// templates the library lacks, after which every one of them is a line of the library.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "accomp/template_library.h"
#include "app/startup.h"
#include "fuzz_check.h"
#include "fuzz_program.h"
#include "scratch_folder.h"

using namespace lumor;

namespace {

struct LibraryRun {
    fuzz::ScratchFolder folder{"template_library"};
    std::string home = folder.path() + "home/";
    std::unique_ptr<fuzz::FuzzProgram> program;

    LibraryRun() {
        prepareProgramFiles(home);
        program = std::make_unique<fuzz::FuzzProgram>(home);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LibraryRun run;
    fuzz::FuzzProgram& p = *run.program;
    p.midi.sent.clear();
    p.dialogs.boxes.clear();
    // The same lines are drawn for the same library, whatever came before.
    p.random = SeededRandom(1u);

    const std::string library = p.ports.env.programFolder + kTemplateLibraryName;
    run.folder.put("home/" + std::string(kTemplateLibraryName), data, size);
    ChordPart& chords = p.form.chords;
    chords.Command3.userClick();
    chords.Check6.setValue(1);
    p.wait(1000);
    chords.Check6.setValue(0);

    chords.Command4.userClick();
    const TemplateLibrary after = readTemplateLibrary(library);
    if (after.state != TemplateLibrary::State::Read) return 0;
    for (const TextBox* box : {&chords.Text4, &chords.Text5, &chords.Text7})
        fuzz::check(p.dialogs.boxes.size() > 0 || std::find(after.lines.begin(), after.lines.end(),
                                                            box->text) != after.lines.end(),
                    "every template saved is a line of the library");
    return 0;
}
