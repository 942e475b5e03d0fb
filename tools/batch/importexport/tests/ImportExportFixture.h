// What the import/export tool's tests share: a run of one worker to its end,
// the signals it gave, and files read and written whole.
#ifndef IMPORTEXPORTFIXTURE_H
#define IMPORTEXPORTFIXTURE_H

#include "QOperateThread.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

struct WorkerRun {
    QStringList messages;
    QString endPath;
    bool ended = false;
};

inline WorkerRun runWorker(QOperateThread& worker)
{
    qRegisterMetaType<QString>("QString");
    QSignalSpy info(&worker, &QOperateThread::SigThreadInfo);
    QSignalSpy end(&worker, &QOperateThread::SigEndThread);
    worker.start();
    worker.wait();
    WorkerRun run;
    for (const QList<QVariant>& args : info)
        run.messages << args.at(1).toString();
    run.ended = end.size() == 1;
    if (run.ended)
        run.endPath = end.first().at(2).toString();
    return run;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

#endif // IMPORTEXPORTFIXTURE_H
