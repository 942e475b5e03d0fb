// Runs one test function of the running test program again, alone in a
// process of its own: for what holds only at a process's start, whatever the
// functions before it did.
#ifndef FRESHPROCESS_H
#define FRESHPROCESS_H

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class FreshProcess
{
public:
    // True inside the run that run() starts, which sets that variable.
    static bool inside(const char* pszVariable) { return qEnvironmentVariableIsSet(pszVariable); }
    // The function in a child with the variable set to the value; true when it
    // passed there. The child's output goes to *pOutput.
    static bool run(const QString& strFunction, const QString& strVariable, const QString& strValue,
        QByteArray* pOutput)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(strVariable, strValue);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {strFunction});
        const bool bEnded = child.waitForFinished(60000);
        *pOutput = child.readAll();
        return bEnded && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
            && pOutput->contains("::" + strFunction.toUtf8() + "()") && pOutput->contains("PASS   : ");
    }
};

#endif // FRESHPROCESS_H
