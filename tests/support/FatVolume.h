#pragma once
// A FAT volume, as on a USB stick, mounted through the FUSE FAT driver
// (fusefat, from an image made with mkfs.vfat) for the length of a test.
// Where the machine cannot mount one (no tools, no usable /dev/fuse), the
// test is skipped, unless WIZARD_REQUIRE_TOOLS is set, where it fails.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

class FatVolume {
public:
    FatVolume() = default;
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;
    ~FatVolume()
    {
        if (FMounted)
            Run(QStringLiteral("fusermount"), {QStringLiteral("-u"), FMountPoint});
    }

    // Makes and mounts the volume; an empty text when it is mounted, else
    // why not.
    QString Mount()
    {
        const QString mkfs = Find(QStringLiteral("mkfs.vfat"));
        const QString fusefat = Find(QStringLiteral("fusefat"));
        if (mkfs.isEmpty() || fusefat.isEmpty())
            return QStringLiteral("mkfs.vfat or fusefat is not installed");
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0)
            return QStringLiteral("/dev/fuse cannot be opened");
        ::close(fuse);
        if (!FDir.isValid())
            return QStringLiteral("no temporary folder");
        const QString image = FDir.filePath(QStringLiteral("stick.img"));
        FMountPoint = FDir.filePath(QStringLiteral("stick"));
        QFile file(image);
        if (!QDir().mkpath(FMountPoint) || !file.open(QIODevice::WriteOnly) || !file.resize(16 << 20))
            return QStringLiteral("cannot make the image");
        file.close();
        if (Run(mkfs, {image}) != 0)
            return QStringLiteral("mkfs.vfat failed");
        if (Run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, FMountPoint}) != 0)
            return QStringLiteral("fusefat cannot mount the image");
        FMounted = true;
        return {};
    }

    QString Path() const { return FMountPoint; }

private:
    static QString Find(const QString& program)
    {
        QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        return path;
    }

    static int Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    QTemporaryDir FDir;
    QString FMountPoint;
    bool FMounted = false;
};

// Mounts `volume` or skips the test (fails it under WIZARD_REQUIRE_TOOLS).
#define MOUNT_FAT_VOLUME_OR_SKIP(volume)                                                                               \
    do {                                                                                                               \
        const QString why_ = (volume).Mount();                                                                         \
        if (!why_.isEmpty()) {                                                                                         \
            if (qEnvironmentVariable("WIZARD_REQUIRE_TOOLS") == QLatin1String("1"))                                    \
                QFAIL(qPrintable(QStringLiteral("no FAT volume: ") + why_));                                           \
            QSKIP(qPrintable(QStringLiteral("no FAT volume: ") + why_));                                               \
        }                                                                                                              \
    } while (false)
