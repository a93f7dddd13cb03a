// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writer process of the rotation torture test: appends lines to a log and rotates it under the
// reader, both ways logrotate does.
//
//   rotatingwriter PATH MILLISECONDS SEED [JOURNAL [ROTATIONS]]
//
// Lines have random length (0 to about 2000 characters) and content (ASCII, tabs, carriage
// returns, 2-, 3- and 4-byte UTF-8 characters). They are written in pieces cut anywhere: in the
// middle of a line or of a character. Between two pieces the log may be rotated:
//   rename        the log is renamed to PATH.N, a few more pieces still go to the renamed file
//                 (the program has not reopened yet), then a new PATH is created and written;
//   copytruncate  the log is copied to PATH.N and truncated in place; the writer goes on with
//                 the same descriptor, opened for appending, so it writes from the start again,
//                 at times at once more than the log held before.
// Now and then, between two pieces, it prints "checkpoint" and waits for a line on standard
// input, so that the reader can compare while the log stands still. A last burst follows the last
// rotation. Content, rotations and checkpoints follow from SEED alone; only the timing differs
// between runs. The last three rotated files are kept. With JOURNAL, the rotated files are named
// the way logrotate names them (the log becomes PATH.1, PATH.1 becomes PATH.2, …), the last fifty
// are kept, and every byte written to any of the files is also appended to JOURNAL, which thus
// holds the log's whole text across rotations. ROTATIONS says how they follow each other:
//   spaced        (the default) at least ten pieces apart, either way at random;
//   rename, copytruncate, mixed
//                 in bursts of two to four back to back, with at most three pieces and often
//                 none between them, one way or either way at random.
// On success it ends with one line on standard output:
//   lines L bytes B renames R copytruncates C
// with the complete lines and bytes written over all files.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

constexpr int rotatedFilesKept = 3;

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

std::string randomLine(std::mt19937 &random)
{
    static const char *const pieces[] = {
        "a",
        "b",
        "Z",
        "q",
        "0",
        "7",
        " ",
        " ",
        "\t",
        "\r",
        "=",
        "[",
        "]",
        "\"",
        "\\",
        "\xC3\xA9",         // é
        "\xC3\x9F",         // ß
        "\xE2\x82\xAC",     // €
        "\xE6\xBC\xA2",     // 漢
        "\xF0\x9F\x98\x80", // 😀
        "\xF0\x9D\x84\x9E", // 𝄞
    };
    const int k = std::uniform_int_distribution<int>(0, 99)(random);
    const int length = k < 5    ? 0
                       : k < 80 ? std::uniform_int_distribution<int>(1, 120)(random)
                                : std::uniform_int_distribution<int>(121, 2000)(random);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    std::string line;
    for (int i = 0; i < length; ++i)
        line += pieces[piece(random)];
    return line + '\n';
}

bool copyFile(const std::string &from, const std::string &to)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = out >= 0;
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = writeAll(out, buffer, size_t(got));
    }
    ::close(in);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    return ok;
}

class Writer
{
public:
    Writer(std::string path, unsigned seed, std::string journal, std::string rotations)
        : m_path(std::move(path))
        , m_journalPath(std::move(journal))
        , m_rotations(rotations.empty() ? "spaced" : std::move(rotations))
        , m_random(seed)
    {}

    bool knowsRotations() const
    {
        return m_rotations == "spaced" || m_rotations == "rename" ||
               m_rotations == "copytruncate" || m_rotations == "mixed";
    }

    int run(int milliseconds)
    {
        m_fd = openLog(O_CREAT);
        if (m_fd < 0)
            return 2;
        if (!m_journalPath.empty()) {
            m_journal = ::open(m_journalPath.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
            if (m_journal < 0)
                return 2;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        scheduleRotation();
        scheduleCheckpoint();
        while (std::chrono::steady_clock::now() < end) {
            const int burst = std::uniform_int_distribution<int>(1, 60)(m_random);
            for (int i = 0; i < burst; ++i)
                m_pending += randomLine(m_random);
            while (!m_pending.empty()) {
                if (!writePiece())
                    return 3;
                if (--m_piecesToRotation <= 0) {
                    if (!rotate())
                        return 4;
                    // Back to back: the next one at once, before anything more is written.
                    while (m_burst > 1 && std::uniform_int_distribution<int>(0, 1)(m_random) == 0) {
                        --m_burst;
                        if (!rotate())
                            return 4;
                    }
                    scheduleRotation();
                }
                if (--m_piecesToCheckpoint <= 0) {
                    if (!checkpoint())
                        return 5;
                }
                if (std::uniform_int_distribution<int>(0, 1)(m_random) == 0)
                    ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 3000)(m_random)));
            }
        }
        // A last burst after the last rotation, so that the file left behind has lines; sometimes
        // it ends in a line that is not complete yet.
        const int last = std::uniform_int_distribution<int>(1, 60)(m_random);
        for (int i = 0; i < last; ++i)
            m_pending += randomLine(m_random);
        if (std::uniform_int_distribution<int>(0, 1)(m_random) == 0)
            m_pending += randomLine(m_random).substr(1);
        while (!m_pending.empty()) {
            if (!writePiece())
                return 3;
        }
        if (::close(m_fd) != 0)
            return 3;
        std::printf("lines %lld bytes %lld renames %d copytruncates %d\n", m_lines, m_bytes,
                    m_renames, m_copyTruncates);
        return 0;
    }

private:
    int openLog(int flags) const
    {
        return ::open(m_path.c_str(), O_WRONLY | O_APPEND | flags, 0644);
    }

    void scheduleRotation()
    {
        if (m_rotations != "spaced") {
            // Bursts of two to four back to back, a few pieces apart at most, then a pause.
            if (m_burst > 1) {
                --m_burst;
                m_piecesToRotation = std::uniform_int_distribution<int>(1, 3)(m_random);
            } else {
                m_burst = std::uniform_int_distribution<int>(2, 4)(m_random);
                m_piecesToRotation = std::uniform_int_distribution<int>(30, 150)(m_random);
            }
            return;
        }
        // Mostly some ten to a hundred pieces apart; without the journal now and then right after
        // the last one, before the reader had a chance to look.
        m_piecesToRotation =
            std::uniform_int_distribution<int>(0, 9)(m_random) == 0 && m_journalPath.empty()
                ? std::uniform_int_distribution<int>(1, 3)(m_random)
                : std::uniform_int_distribution<int>(10, 150)(m_random);
    }

    void scheduleCheckpoint()
    {
        m_piecesToCheckpoint = std::uniform_int_distribution<int>(20, 200)(m_random);
    }

    // Lets the reader catch up and compare: says "checkpoint" and waits for a line in reply.
    bool checkpoint()
    {
        std::printf("checkpoint\n");
        std::fflush(stdout);
        char reply[16];
        if (!std::fgets(reply, sizeof reply, stdin))
            return false;
        scheduleCheckpoint();
        return true;
    }

    bool writeBytes(const char *data, size_t size)
    {
        if (!writeAll(m_fd, data, size))
            return false;
        if (m_journal >= 0 && !writeAll(m_journal, data, size))
            return false;
        m_bytes += (long long)size;
        for (size_t i = 0; i < size; ++i)
            m_lines += data[i] == '\n';
        return true;
    }

    bool writePiece()
    {
        const size_t size = std::min(m_pending.size(),
                                     size_t(std::uniform_int_distribution<int>(1, 4096)(m_random)));
        if (!writeBytes(m_pending.data(), size))
            return false;
        m_pending.erase(0, size);
        return true;
    }

    std::string nextRotatedName()
    {
        if (!m_journalPath.empty()) {
            // logrotate's way: the newest rotated file is always PATH.1.
            constexpr int kept = 50;
            ::unlink(rotatedName(kept).c_str());
            for (int number = kept - 1; number >= 1; --number)
                ::rename(rotatedName(number).c_str(), rotatedName(number + 1).c_str());
            ++m_rotated;
            return rotatedName(1);
        }
        ++m_rotated;
        if (m_rotated > rotatedFilesKept)
            ::unlink(rotatedName(m_rotated - rotatedFilesKept).c_str());
        return rotatedName(m_rotated);
    }

    std::string rotatedName(int number) const { return m_path + '.' + std::to_string(number); }

    bool rotate()
    {
        const std::string rotated = nextRotatedName();
        const bool rename =
            m_rotations == "rename" || (m_rotations != "copytruncate" &&
                                        std::uniform_int_distribution<int>(0, 1)(m_random) == 0);
        if (rename) {
            ++m_renames;
            if (::rename(m_path.c_str(), rotated.c_str()) != 0)
                return false;
            // The program reopens its log only some pieces later.
            const int late = std::uniform_int_distribution<int>(0, 2)(m_random);
            for (int i = 0; i < late && !m_pending.empty(); ++i) {
                if (!writePiece())
                    return false;
            }
            const int fresh = openLog(O_CREAT | O_EXCL);
            if (fresh < 0)
                return false;
            ::close(m_fd);
            m_fd = fresh;
            return true;
        }
        ++m_copyTruncates;
        struct stat status;
        if (::fstat(m_fd, &status) != 0 || !copyFile(m_path, rotated) || ::ftruncate(m_fd, 0) != 0)
            return false;
        // A busy program may write more than the old size at once, before the reader looks:
        // the file is then larger than before, and only its content shows that it was replaced.
        if (std::uniform_int_distribution<int>(0, 1)(m_random) == 0) {
            const size_t wanted = size_t(double(status.st_size) *
                                         std::uniform_real_distribution<>(0.5, 2.0)(m_random));
            while (m_pending.size() < wanted)
                m_pending += randomLine(m_random);
            if (!writeBytes(m_pending.data(), m_pending.size()))
                return false;
            m_pending.clear();
        }
        return true;
    }

    const std::string m_path;
    const std::string m_journalPath;
    const std::string m_rotations;
    std::mt19937 m_random;
    int m_fd = -1;
    int m_journal = -1;
    std::string m_pending;
    int m_piecesToRotation = 0;
    int m_piecesToCheckpoint = 0;
    int m_burst = 0; // rotations left in a burst of back-to-back ones
    int m_rotated = 0;
    int m_renames = 0;
    int m_copyTruncates = 0;
    long long m_lines = 0;
    long long m_bytes = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr,
                     "usage: rotatingwriter PATH MILLISECONDS SEED [JOURNAL [ROTATIONS]]\n");
        return 1;
    }
    Writer writer(argv[1], unsigned(std::strtoul(argv[3], nullptr, 10)), argc >= 5 ? argv[4] : "",
                  argc == 6 ? argv[5] : "");
    if (!writer.knowsRotations()) {
        std::fprintf(stderr, "rotatingwriter: unknown ROTATIONS %s\n", argv[5]);
        return 1;
    }
    return writer.run(std::atoi(argv[2]));
}
