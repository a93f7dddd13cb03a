// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lines of the logs that the program has formats for, as those programs write them, with the
// columns each line is split into by the format that ships for it. Shared by the tests of the
// built-in formats and of the detection of a log's format.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace FormatSamples
{

struct Sample
{
    QString format;
    QString line;
    // The text of each column, in column order.
    QStringList columns;
};

inline QStringList columns(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

inline std::vector<Sample> samples()
{
    const auto sample = [](const char *format, const char *line,
                           std::initializer_list<const char *> texts) {
        return Sample{QString::fromUtf8(format), QString::fromUtf8(line), columns(texts)};
    };
    return {
        // rsyslog's traditional file format, and journalctl's default output.
        sample("syslog",
               "Dec 16 09:01:17 tarn-host sshd[2140]: Accepted publickey for alice from "
               "192.168.1.23 port 52144 ssh2: ED25519 SHA256:q3Xv9Lr1",
               {"Dec 16 09:01:17", "tarn-host", "sshd", "2140",
                "Accepted publickey for alice from 192.168.1.23 port 52144 ssh2: ED25519 "
                "SHA256:q3Xv9Lr1"}),
        sample("syslog",
               "Dec  6 07:45:12 tarn-host kernel: [ 8123.441201] usb 2-1: new SuperSpeed USB "
               "device number 4 using xhci_hcd",
               {"Dec  6 07:45:12", "tarn-host", "kernel", "",
                "[ 8123.441201] usb 2-1: new SuperSpeed USB device number 4 using xhci_hcd"}),
        sample("syslog",
               "Dec 16 09:00:01 tarn-host CRON[2112]: (root) CMD (command -v debian-sa1 > "
               "/dev/null && debian-sa1 1 1)",
               {"Dec 16 09:00:01", "tarn-host", "CRON", "2112",
                "(root) CMD (command -v debian-sa1 > /dev/null && debian-sa1 1 1)"}),
        // rsyslog's high-precision file format (Debian's default), journalctl -o short-iso as
        // older and newer systemd write it.
        sample("syslog-iso",
               "2026-12-16T09:01:17.482913+01:00 tarn-host sshd[2140]: Accepted publickey for "
               "alice from 192.168.1.23 port 52144 ssh2: ED25519 SHA256:q3Xv9Lr1",
               {"2026-12-16T09:01:17.482913+01:00", "tarn-host", "sshd", "2140",
                "Accepted publickey for alice from 192.168.1.23 port 52144 ssh2: ED25519 "
                "SHA256:q3Xv9Lr1"}),
        sample("syslog-iso",
               "2026-12-16T09:02:45+0100 tarn-host kernel: usb 2-1: new SuperSpeed USB device "
               "number 4 using xhci_hcd",
               {"2026-12-16T09:02:45+0100", "tarn-host", "kernel", "",
                "usb 2-1: new SuperSpeed USB device number 4 using xhci_hcd"}),
        sample("syslog-iso",
               "2026-12-16T09:03:10+01:00 tarn-host systemd[1]: Started session-41.scope - "
               "Session 41 of User alice.",
               {"2026-12-16T09:03:10+01:00", "tarn-host", "systemd", "1",
                "Started session-41.scope - Session 41 of User alice."}),
        // /var/log/dpkg.log: the four kinds of line dpkg writes.
        sample("dpkg", "2025-06-24 14:36:25 startup archives unpack",
               {"2025-06-24 14:36:25", "startup", "archives unpack", "", "", ""}),
        sample("dpkg",
               "2025-06-24 14:36:25 upgrade libsystemd0:amd64 252.36-1~deb12u1 252.38-1~deb12u1",
               {"2025-06-24 14:36:25", "upgrade", "", "libsystemd0:amd64", "252.36-1~deb12u1",
                "252.38-1~deb12u1"}),
        sample("dpkg",
               "2025-06-24 14:36:25 status half-configured libsystemd0:amd64 "
               "252.36-1~deb12u1",
               {"2025-06-24 14:36:25", "status", "half-configured", "libsystemd0:amd64",
                "252.36-1~deb12u1", ""}),
        sample("dpkg", "2026-12-16 19:30:47 remove libc++-dev:amd64 1:14.0-55.7~deb12u1 <none>",
               {"2026-12-16 19:30:47", "remove", "", "libc++-dev:amd64", "1:14.0-55.7~deb12u1",
                "<none>"}),
        sample("dpkg", "2026-12-16 19:41:02 conffile /etc/nginx/nginx.conf keep",
               {"2026-12-16 19:41:02", "conffile", "/etc/nginx/nginx.conf keep", "", "", ""}),
        // /var/log/apt/history.log
        sample("apt-history", "Start-Date: 2025-06-24  14:36:25",
               {"Start-Date", "2025-06-24  14:36:25"}),
        sample("apt-history", "Commandline: apt-get -qqy upgrade",
               {"Commandline", "apt-get -qqy upgrade"}),
        sample("apt-history", "Requested-By: alice (1000)", {"Requested-By", "alice (1000)"}),
        sample("apt-history",
               "Upgrade: libsystemd0:amd64 (252.36-1~deb12u1, 252.38-1~deb12u1), libudev1:amd64 "
               "(252.36-1~deb12u1, 252.38-1~deb12u1)",
               {"Upgrade", "libsystemd0:amd64 (252.36-1~deb12u1, 252.38-1~deb12u1), "
                           "libudev1:amd64 (252.36-1~deb12u1, 252.38-1~deb12u1)"}),
        sample("apt-history", "End-Date: 2025-06-24  14:36:25",
               {"End-Date", "2025-06-24  14:36:25"}),
        // The Common Log Format of Apache and nginx: %b gives "-" for an empty body. Fields
        // that a server is told to write after it (a request time) are one last column.
        sample("access-common",
               "192.0.2.10 - - [16/Dec/2026:09:00:01 +0100] \"GET /index.html HTTP/1.1\" 200 5123",
               {"192.0.2.10", "-", "16/Dec/2026:09:00:01 +0100", "GET /index.html HTTP/1.1", "200",
                "5123", ""}),
        sample("access-common",
               "203.0.113.7 - frank [16/Dec/2026:09:00:02 +0100] \"POST /login HTTP/1.1\" 302 -",
               {"203.0.113.7", "frank", "16/Dec/2026:09:00:02 +0100", "POST /login HTTP/1.1", "302",
                "-", ""}),
        sample("access-common",
               "2001:db8::17 - - [16/Dec/2026:09:00:03 +0100] \"GET /favicon.ico HTTP/1.1\" 404 "
               "196",
               {"2001:db8::17", "-", "16/Dec/2026:09:00:03 +0100", "GET /favicon.ico HTTP/1.1",
                "404", "196", ""}),
        sample("access-common",
               "192.0.2.44 - - [16/Dec/2026:09:00:06 +0100] \"GET /api/items HTTP/1.1\" 200 812 "
               "0.004",
               {"192.0.2.44", "-", "16/Dec/2026:09:00:06 +0100", "GET /api/items HTTP/1.1", "200",
                "812", "0.004"}),
        // The combined format, nginx's default; nginx writes a TLS handshake sent to a plain
        // port in \x escapes, Apache escapes a quote in the request with a backslash. Fields
        // after the user agent, as nginx's "main" format (behind a proxy: the forwarded address),
        // a request time or Apache's combinedio write them, are one last column.
        sample("access-combined",
               "192.0.2.10 - - [16/Dec/2026:09:00:01 +0100] \"GET /index.html HTTP/1.1\" 200 5123 "
               "\"https://example.org/\" \"Mozilla/5.0 (X11; Linux x86_64; rv:128.0) "
               "Gecko/20100101 Firefox/128.0\"",
               {"192.0.2.10", "-", "16/Dec/2026:09:00:01 +0100", "GET /index.html HTTP/1.1", "200",
                "5123", "https://example.org/",
                "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0", ""}),
        sample("access-combined",
               "198.51.100.23 - - [16/Dec/2026:09:00:04 +0100] "
               "\"\\x16\\x03\\x01\\x00\\xCA\\x01\\x00\\x00\\xC6\\x03\\x03\" 400 157 \"-\" \"-\"",
               {"198.51.100.23", "-", "16/Dec/2026:09:00:04 +0100",
                "\\x16\\x03\\x01\\x00\\xCA\\x01\\x00\\x00\\xC6\\x03\\x03", "400", "157", "-", "-",
                ""}),
        sample(
            "access-combined",
            "203.0.113.7 - frank [16/Dec/2026:09:00:05 +0100] \"GET /search?q=\\\"log viewer\\\" "
            "HTTP/1.1\" 500 612 \"-\" \"curl/7.88.1\"",
            {"203.0.113.7", "frank", "16/Dec/2026:09:00:05 +0100",
             "GET /search?q=\\\"log viewer\\\" HTTP/1.1", "500", "612", "-", "curl/7.88.1", ""}),
        sample("access-combined",
               "10.0.3.7 - - [16/Dec/2026:09:00:07 +0100] \"GET /cart HTTP/1.1\" 200 2046 "
               "\"https://example.org/shop\" \"Mozilla/5.0 (Android 14; Mobile; rv:128.0) "
               "Gecko/128.0 Firefox/128.0\" \"198.51.100.77, 203.0.113.5\"",
               {"10.0.3.7", "-", "16/Dec/2026:09:00:07 +0100", "GET /cart HTTP/1.1", "200", "2046",
                "https://example.org/shop",
                "Mozilla/5.0 (Android 14; Mobile; rv:128.0) Gecko/128.0 Firefox/128.0",
                "\"198.51.100.77, 203.0.113.5\""}),
        sample("access-combined",
               "10.0.3.7 - - [16/Dec/2026:09:00:08 +0100] \"POST /api/cart HTTP/1.1\" 201 94 "
               "\"https://example.org/cart\" \"curl/7.88.1\" \"-\" 0.012 0.010",
               {"10.0.3.7", "-", "16/Dec/2026:09:00:08 +0100", "POST /api/cart HTTP/1.1", "201",
                "94", "https://example.org/cart", "curl/7.88.1", "\"-\" 0.012 0.010"}),
        sample("access-combined",
               "192.0.2.10 - - [16/Dec/2026:09:00:09 +0100] \"GET /logo.png HTTP/1.1\" 200 9120 "
               "\"-\" \"Wget/1.21.3\" 412 9583",
               {"192.0.2.10", "-", "16/Dec/2026:09:00:09 +0100", "GET /logo.png HTTP/1.1", "200",
                "9120", "-", "Wget/1.21.3", "412 9583"}),
        // nginx's error.log
        sample("nginx-error",
               "2026/12/16 09:00:01 [error] 1234#1234: *56 open() \"/var/www/html/favicon.ico\" "
               "failed (2: No such file or directory), client: 192.0.2.10, server: example.org, "
               "request: \"GET /favicon.ico HTTP/1.1\", host: \"example.org\"",
               {"2026/12/16 09:00:01", "error", "1234", "1234", "56",
                "open() \"/var/www/html/favicon.ico\" failed (2: No such file or directory), "
                "client: 192.0.2.10, server: example.org, request: \"GET /favicon.ico HTTP/1.1\", "
                "host: \"example.org\""}),
        sample("nginx-error", "2026/12/16 08:59:58 [notice] 1233#1233: signal process started",
               {"2026/12/16 08:59:58", "notice", "1233", "1233", "", "signal process started"}),
        sample("nginx-error",
               "2026/12/16 09:05:12 [warn] 1234#1234: *78 an upstream response is buffered to a "
               "temporary file /var/cache/nginx/proxy_temp/1/00/0000000001 while reading upstream",
               {"2026/12/16 09:05:12", "warn", "1234", "1234", "78",
                "an upstream response is buffered to a temporary file "
                "/var/cache/nginx/proxy_temp/1/00/0000000001 while reading upstream"}),
        // Python's logging with its default format, as logging.basicConfig() sets it up.
        sample("python-logging", "WARNING:root:Disk space is low: 512 MB left",
               {"WARNING", "root", "Disk space is low: 512 MB left"}),
        sample("python-logging", "ERROR:shop.orders:Could not total order A-1043",
               {"ERROR", "shop.orders", "Could not total order A-1043"}),
        sample(
            "python-logging",
            "DEBUG:urllib3.connectionpool:Starting new HTTPS connection (1): pypi.org:443",
            {"DEBUG", "urllib3.connectionpool", "Starting new HTTPS connection (1): pypi.org:443"}),
        // glog with the year in its prefix (0.6 and later), and without, as glog before it and
        // absl write it.
        sample(
            "glog", "I20261216 20:40:04.183947 24780 server.cc:87] Listening on port 8080",
            {"I", "20261216 20:40:04.183947", "24780", "server.cc:87", "Listening on port 8080"}),
        sample("glog",
               "W20261216 20:40:04.184085 24780 cache.cc:214] Cache miss rate 37% above threshold",
               {"W", "20261216 20:40:04.184085", "24780", "cache.cc:214",
                "Cache miss rate 37% above threshold"}),
        sample("glog",
               "E1216 20:40:04.184165   24781 rpc.cc:501] RPC to backend-3 failed: "
               "DEADLINE_EXCEEDED",
               {"E", "1216 20:40:04.184165", "24781", "rpc.cc:501",
                "RPC to backend-3 failed: DEADLINE_EXCEEDED"}),
        // What many programs write: an ISO 8601 time, a level, the message.
        sample("timestamp-level-message",
               "2026-12-16 09:00:01,123 INFO Starting backup of /srv/data",
               {"2026-12-16 09:00:01,123", "INFO", "Starting backup of /srv/data"}),
        sample("timestamp-level-message", "2026-12-16T09:00:02.456Z WARN disk usage at 91%",
               {"2026-12-16T09:00:02.456Z", "WARN", "disk usage at 91%"}),
        sample("timestamp-level-message",
               "2026-12-16 09:00:03 [ERROR] upload of chunk 17 failed: connection reset by peer",
               {"2026-12-16 09:00:03", "ERROR",
                "upload of chunk 17 failed: connection reset by peer"}),
    };
}

// The sample lines of one format.
inline QStringList lines(const QString &format)
{
    QStringList list;
    for (const Sample &sample : samples()) {
        if (sample.format == format)
            list.append(sample.line);
    }
    return list;
}

// Every format that has samples, in the order of the samples.
inline QStringList formats()
{
    QStringList list;
    for (const Sample &sample : samples()) {
        if (!list.contains(sample.format))
            list.append(sample.format);
    }
    return list;
}

} // namespace FormatSamples
