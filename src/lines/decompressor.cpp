// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/decompressor.h"

#include <KCompressionDevice>

#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct Magic
{
    const char *bytes;
    qint64 size;
    Decompressor::Method method;
};

const Magic magics[] = {
    {"\x1f\x8b", 2, Decompressor::Method::Gzip},
    {"BZh", 3, Decompressor::Method::Bzip2},
    {"\xfd"
     "7zXZ\x00",
     6, Decompressor::Method::Xz},
    {"\x28\xb5\x2f\xfd", 4, Decompressor::Method::Zstd},
};

} // namespace

Decompressor::Method Decompressor::methodOf(const char *data, qint64 size)
{
    for (const Magic &magic : magics) {
        if (size >= magic.size && std::memcmp(data, magic.bytes, size_t(magic.size)) == 0)
            return magic.method;
    }
    return Method::None;
}

bool Decompressor::startsLikeMagic(const char *data, qint64 size)
{
    for (const Magic &magic : magics) {
        if (size < magic.size && std::memcmp(data, magic.bytes, size_t(size)) == 0)
            return true;
    }
    return false;
}

Decompressor::Method Decompressor::methodOfFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a path that turned into a named pipe since it was looked at must not wait.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Method::None;
    const Method method = methodOfDescriptor(fd);
    ::close(fd);
    return method;
}

Decompressor::Method Decompressor::methodOfDescriptor(int fd)
{
    char magic[magicBytes];
    struct stat status;
    qint64 got = 0;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        got = ::pread(fd, magic, sizeof(magic), 0);
    return methodOf(magic, std::max<qint64>(got, 0));
}

Decompressor::Decompressor(QIODevice *source, Method method)
    : m_source(source)
{
    KCompressionDevice::CompressionType type = KCompressionDevice::None;
    switch (method) {
    case Method::Gzip:
        type = KCompressionDevice::GZip;
        break;
    case Method::Bzip2:
        type = KCompressionDevice::BZip2;
        break;
    case Method::Xz:
        type = KCompressionDevice::Xz;
        break;
    case Method::Zstd:
        type = KCompressionDevice::Zstd;
        break;
    case Method::None:
        break;
    }
    m_device = std::make_unique<KCompressionDevice>(source, false, type);
    if (!m_device->open(QIODevice::ReadOnly)) {
        m_ended = true;
        m_damaged = true;
    }
}

Decompressor::~Decompressor() = default;

qint64 Decompressor::read(char *out, qint64 size)
{
    if (m_ended || size <= 0)
        return 0;
    const qint64 got = m_device->read(out, size);
    if (got > 0)
        return got;
    // The device reads its source only once it has decoded every byte read before: with the
    // source's bytes left, the stream ended; with none, it may just wait for more.
    if (got == 0 && m_source->isSequential() && !m_source->atEnd() &&
        m_source->bytesAvailable() == 0)
        return 0;
    // The device ends a stream cut short or corrupt like a complete one, only without reaching
    // its end.
    m_ended = true;
    m_damaged = got < 0 || !m_device->atEnd();
    return 0;
}
