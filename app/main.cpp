/*
 * Hands the process arguments to app::WinMain unchanged and returns its result as the exit code.
 */
#include "app/winmain.h"

int main(int argc, char** argv) {
    return app::WinMain(argc, argv);
}
