// The floor for `stelvor-config batch`: writes given files the way the batch
// writes each unit's file, and nothing else. Each file goes through
// QSaveFile (a temporary file beside the target, mode 0600, flushed to disk,
// renamed over the target) into a folder of its own.
//
//   batch-floor SOURCE_DIR OUT_DIR
//
// SOURCE_DIR holds NAME/TavikEVSEConfig files (a batch's output); they are
// read into memory first, then written to OUT_DIR/NAME/TavikEVSEConfig.
// Prints the seconds the writing took, on the clock and in CPU time.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: batch-floor SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QStringLiteral("TavikEVSEConfig");

    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(source.filePath(folder + QLatin1Char('/') + name));
        if (file.open(QIODevice::ReadOnly))
            files.emplace_back(folder, file.readAll());
    }

    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    if (!QDir().mkpath(out.path()))
        return 1;
    for (const auto& [folder, bytes] : files) {
        QSaveFile file(out.filePath(folder + QLatin1Char('/') + name));
        if (!out.mkpath(folder) || !file.open(QIODevice::WriteOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(bytes) != bytes.size() || !file.commit()) {
            std::fprintf(stderr, "batch-floor: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf("%zu files %.6f s cpu %.6f s\n", files.size(), double(timer.nsecsElapsed()) / 1e9, cpu);
    return 0;
}
