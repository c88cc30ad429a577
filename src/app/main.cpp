/*
 * Hands the arguments to RunWizard and returns its exit code.
 */
#include "app/WizardStart.h"

int main(int argc, char** argv) { return RunWizard(argc, argv); }
