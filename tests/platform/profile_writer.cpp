// Writes keys <prefix>0 .. <prefix>(count-1) of <section> to <file>, one write per key,
// each value being the key's name. Used to race two real processes on one file.
#include <cstdio>
#include <cstdlib>

#include "platform/profile.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: profile_writer FILE SECTION PREFIX COUNT\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        QString key = prefix + QString::number(i);
        if (!profile::WritePrivateProfileString(section, key, key, file))
            return 1;
    }
    return 0;
}
