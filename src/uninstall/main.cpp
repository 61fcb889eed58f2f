#include "foundation/frame.h"
#include "uninstall/uninstaller.h"

int main(int argc, char** argv) {
  return foundation::EngineMain(argc, argv, uninstall::kUninstallerHelp, uninstall::RunUninstaller);
}
