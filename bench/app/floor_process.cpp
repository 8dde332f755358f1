/*
 * Runs the floor program once as a child process and derives its time to first frame and its peak
 * memory. The child announces the frame with a line on standard output that carries a time in
 * nanoseconds. That time is subtracted from one read here just before the start, so both have to
 * come from the same clock.
 */
#include "floor_process.h"

#include "app_process.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <stdexcept>

namespace pacelark::bench {

FloorFigures measureFloor(const QString& graphicsApi)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    // Both are cleared first, so that an inherited value cannot compete with the backend chosen
    // below.
    environment.remove("QT_QUICK_BACKEND");
    environment.remove("QSG_RHI_BACKEND");
    if (graphicsApi == "software")
        environment.insert("QT_QUICK_BACKEND", "software");
    else
        environment.insert("QSG_RHI_BACKEND", graphicsApi);
    if (!environment.contains("QT_QPA_PLATFORM") && !environment.contains("DISPLAY"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess floor;
    floor.setProcessEnvironment(environment);
    floor.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = e2e::monotonicNowNs();
    floor.start(QStringLiteral(PACELARK_FLOOR), {});
    if (!floor.waitForStarted(10000))
        throw std::runtime_error("the floor program did not start: " + floor.errorString().toStdString());

    FloorFigures figures;
    QElapsedTimer waited;
    waited.start();
    // Zero stands for "no frame yet", which is why the loop runs until the field changes.
    while (figures.firstFrameMs == 0) {
        if (waited.elapsed() > 30000 || floor.state() == QProcess::NotRunning)
            throw std::runtime_error("the floor program showed no frame: " +
                                     floor.readAllStandardError().toStdString());
        // Waiting in slices of 100 ms lets the time limit and the process state be checked again
        // in between.
        if (!floor.canReadLine()) {
            floor.waitForReadyRead(100);
            continue;
        }
        const QByteArray line = floor.readLine().trimmed();
        // The 12 characters skipped are the prefix with its space. A time 250,000,000 ns after the
        // start gives 250 ms.
        if (line.startsWith("first-frame "))
            figures.firstFrameMs = static_cast<double>(line.mid(12).toLongLong() - started) / 1e6;
    }
    // Whatever it allocates around its first frames is done by then.
    QThread::msleep(1000);
    figures.peakRssMiB = static_cast<double>(e2e::peakRssKbOf(floor.processId())) / 1024;
    floor.kill();
    floor.waitForFinished(5000);
    return figures;
}

}  // namespace pacelark::bench
