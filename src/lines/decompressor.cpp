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

bool startsWith(const char *data, qint64 size, const char *magic, qint64 magicSize)
{
    return size >= magicSize && std::memcmp(data, magic, size_t(magicSize)) == 0;
}

} // namespace

Decompressor::Method Decompressor::methodOf(const char *data, qint64 size)
{
    static const char gzip[] = "\x1f\x8b";
    static const char bzip2[] = "BZh";
    static const char xz[] = "\xfd"
                             "7zXZ\x00";
    static const char zstd[] = "\x28\xb5\x2f\xfd";
    if (startsWith(data, size, gzip, 2))
        return Method::Gzip;
    if (startsWith(data, size, bzip2, 3))
        return Method::Bzip2;
    if (startsWith(data, size, xz, 6))
        return Method::Xz;
    if (startsWith(data, size, zstd, 4))
        return Method::Zstd;
    return Method::None;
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
    // The device ends a stream cut short or corrupt like a complete one, only without reaching
    // its end.
    m_ended = true;
    m_damaged = got < 0 || !m_device->atEnd();
    return 0;
}
