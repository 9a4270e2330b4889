// The workbook reader the programs start for every workbook they read from
// outside: it parses the file under the limits its parent set and answers
// on standard output, so a damaged file can only end this process.
#include "platform/excel/workbook.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // A short-lived process that builds one large result: let the heap grow
    // in large steps and keep what it has, instead of mapping fresh pages for
    // every larger buffer.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    return excel::runReaderProcess(argc, argv);
}
