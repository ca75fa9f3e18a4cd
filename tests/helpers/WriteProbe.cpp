// Replaces a file whole, over and over, with one of two texts of 4 MiB each ("a..." and
// "b..."), until it is killed: what the Windows check kills mid-write, to see the file is
// always one text or the other, never a mix or a part. write_probe FILE
#include <cstdio>
#include <string>

#include "files/FileWrite.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_probe FILE\n");
        return 2;
    }
    const std::string texts[2] = {std::string(4 << 20, 'a'), std::string(4 << 20, 'b')};
    for (long i = 0;; ++i) {
        const tc::FileWrite w = tc::writeWholeFile(argv[1], texts[i % 2]);
        if (!w.ok) {
            std::fprintf(stderr, "write_probe: %s\n", w.problem.c_str());
            return 1;
        }
    }
}
