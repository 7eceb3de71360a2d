// Helpers shared by the window tests: reading and writing files, finding controls by name.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <QWidget>

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The control of window named name; a missing one ends the test run, as no test could go on.
template <class T>
T* FindControl(const QWidget* window, const char* name)
{
    T* control = window->findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("no control named %s", name);
    return control;
}
