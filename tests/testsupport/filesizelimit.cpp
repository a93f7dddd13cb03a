// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesizelimit.h"

#ifdef Q_OS_UNIX
#include <csignal>

namespace TestSupport
{

// SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with an error
// the code under test sees, instead of killing the whole test process.
FileSizeLimit::FileSizeLimit(qint64 bytes)
    : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
{
    rlimit limit{};
    m_active = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
    limit = m_previous;
    limit.rlim_cur = rlim_t(bytes);
    m_active = m_active && setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    // Only a limit that was really lowered is put back; the signal handler is restored in every
    // case, since the constructor always replaced it.
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

} // namespace TestSupport
#endif
