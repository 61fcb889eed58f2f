#include "foundation/frame.h"
#include "install/installer.h"

int main(int argc, char** argv) {
  return foundation::EngineMain(argc, argv, install::kInstallerHelp, install::RunInstaller);
}
