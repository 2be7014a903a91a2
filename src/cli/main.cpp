#include "cli/cli.h"

// Hands the whole command line to runCli and exits with its status.
int main(int argc, char** argv) {
    return ravelin::runCli(argc, argv);
}
