/*
 * Hands the command line to ProgramEntry::start and returns its result as the process exit code.
 */
#include "ui/ProgramEntry.h"

int main(int argc, char** argv)
{
    return ProgramEntry::start(argc, argv);
}
