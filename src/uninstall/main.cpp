/*
 * Starts the uninstaller through the dry-run entry point, returning its exit code.
 */
#include "empire/dry_run.h"
#include "uninstall/uninstaller.h"

int main(int argc, char** argv) {
  return empire::DryRunnableMain(argc, argv, uninstall::kUninstallerHelp,
                                 uninstall::RunUninstaller);
}
