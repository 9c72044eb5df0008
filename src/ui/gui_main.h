// The Qt front end's entry point.
#pragma once

namespace lumor {
int runGui(int argc, char** argv);
}
