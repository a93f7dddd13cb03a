// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The compiled-in resource collection as the program uses it: every file present and stored
// uncompressed, every icon reachable as a theme icon through the ":/icons" fallback, drawn on a
// transparent background and legible at tool-button sizes.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QPluginLoader>
#include <QResource>
#include <QTest>

// Sets up resources and the icon theme the way the program's start-up does. It then checks each
// listed resource, every icon in iconNames at 16 and 22 px, and the application icon at four
// sizes.
class ResourcesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void svgSupportIsInstalled();
    void resourcesAreStoredUncompressed_data();
    void resourcesAreStoredUncompressed();
    void themeIconsComeFromResources_data();
    void themeIconsComeFromResources();
    void applicationIconIsColoured_data();
    void applicationIconIsColoured();
};

namespace
{

// Each name is both the theme icon name and the file name, without .svg, under :/icons.
const char *const iconNames[] = {
    "open-file",  "auto-scroll",   "help-about", "format-settings",
    "list-add",   "help-contents", "fill-color", "format-text-color",
    "paint-none", "document-open", "go-bottom",  "fixed-width-font",
};

// Counts pixels with alpha at least minimumAlpha. The tests use 128 for solid ink, 1 for any trace
// of drawing and 255 for fully opaque pixels.
int countPixels(const QImage &image, int minimumAlpha)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) >= minimumAlpha)
                ++count;
    return count;
}

} // namespace

void ResourcesTest::initTestCase()
{
    // The same set-up as the program's start-up.
    Q_INIT_RESOURCE(tarnview);
    QIcon::setThemeName(QStringLiteral("tarnview"));
    // Appending keeps the existing fallback paths, so QIcon::fromTheme can also find icons in the
    // resource directory.
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths() << QStringLiteral(":/icons"));
}

void ResourcesTest::svgSupportIsInstalled()
{
    QVERIFY(QImageReader::supportedImageFormats().contains("svg"));

    // Scalable theme icons need the SVG icon engine plugin.
    bool found = false;
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    // Looks in each plugin directory's iconengines folder for a plugin whose metadata Keys contain
    // svg. Every file is scanned even after a match.
    for (const QString &libraryPath : libraryPaths) {
        const QDir dir(libraryPath + QStringLiteral("/iconengines"));
        const QStringList files = dir.entryList(QDir::Files);
        for (const QString &file : files) {
            const QJsonArray keys = QPluginLoader(dir.filePath(file))
                                        .metaData()
                                        .value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            found = found || keys.contains(QStringLiteral("svg"));
        }
    }
    QVERIFY2(found, "no icon engine plugin for svg in the Qt plugin paths");
}

void ResourcesTest::resourcesAreStoredUncompressed_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("application icon") << QStringLiteral(":/appicon/sc-apps-tarnview.svg");
    QTest::newRow("palette") << QStringLiteral(":/palette.gpl");
    for (const char *name : iconNames)
        QTest::newRow(name) << QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
}

void ResourcesTest::resourcesAreStoredUncompressed()
{
    QFETCH(QString, path);
    const QResource resource(path);
    QVERIFY(resource.isValid());
    QVERIFY(resource.size() > 0);
    // Each resource must exist, be non-empty and be stored without compression.
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
}

void ResourcesTest::themeIconsComeFromResources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    // Row names look like "open-file@16".
    for (const char *name : iconNames) {
        for (const int size : {16, 22})
            QTest::addRow("%s@%d", name, size) << QString::fromLatin1(name) << size;
    }
}

void ResourcesTest::themeIconsComeFromResources()
{
    QFETCH(QString, name);
    QFETCH(int, size);

    const QIcon icon = QIcon::fromTheme(name);
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));

    // It is our drawing, not one from elsewhere.
    const QImage ours = QIcon(QStringLiteral(":/icons/%1.svg").arg(name))
                            .pixmap(size, size)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image, ours);

    // Something solid is drawn, on a background left transparent.
    QVERIFY2(countPixels(image, 128) >= size, "too little ink to be legible");
    // Solid ink must cover at least size pixels, 16 at 16 px. Fewer than 128 + 48 = 176 of the 256
    // pixels may carry any alpha at all, and both opposite corners must be fully transparent.
    QVERIFY(countPixels(image, 1) < size * size / 2 + size * 3);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
}

void ResourcesTest::applicationIconIsColoured_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 22, 48, 256})
        QTest::addRow("%d", size) << size;
}

void ResourcesTest::applicationIconIsColoured()
{
    QFETCH(int, size);
    const QIcon icon(QStringLiteral(":/appicon/sc-apps-tarnview.svg"));
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    // More than half the pixels must be fully opaque: over 128 at 16 px, over 32768 at 256 px.
    QVERIFY(countPixels(image, 255) > size * size / 2);

    // Pixels with HSV saturation above 128 of 255 count as coloured; at least size of them are
    // needed, 16 at 16 px.
    int saturated = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (QColor::fromRgba(image.pixel(x, y)).hsvSaturation() > 128)
                ++saturated;
    QVERIFY2(saturated >= size, "the highlighted rows should show colour");
}

QTEST_MAIN(ResourcesTest)
#include "resourcestest.moc"
