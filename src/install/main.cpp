/*
 * Runs the installer through the dry-run entry point, returning its result.
 */
#include "empire/dry_run.h"
#include "install/installer.h"

int main(int argc, char** argv) {
  return empire::DryRunnableMain(argc, argv, install::kInstallerHelp, install::RunInstaller);
}
