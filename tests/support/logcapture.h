#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <vector>

// Keeps the program's log lines while it lives, in place of printing them:
// `rules` (the QT_LOGGING_RULES syntax) say which categories and levels are
// on. Lines may come from any thread. One capture at a time.
class LogCapture
{
public:
    struct Line
    {
        QString Category;
        QtMsgType Type;
        QString Text;
    };

    explicit LogCapture(const QString &rules)
    {
        {
            QMutexLocker lock(&Mutex());
            Kept().clear();
        }
        m_previous = qInstallMessageHandler(&LogCapture::Keep);
        QLoggingCategory::setFilterRules(rules);
    }
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<Line> Lines() const
    {
        QMutexLocker lock(&Mutex());
        return Kept();
    }

    // The texts of the lines of one category.
    QStringList Of(const QString &category) const
    {
        QStringList out;
        for (const Line &line : Lines())
            if (line.Category == category)
                out << line.Text;
        return out;
    }

private:
    static void Keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QMutexLocker lock(&Mutex());
        Kept().push_back({QString::fromLatin1(context.category ? context.category : ""), type, text});
    }
    static QMutex &Mutex()
    {
        static QMutex m;
        return m;
    }
    static std::vector<Line> &Kept()
    {
        static std::vector<Line> lines;
        return lines;
    }

    QtMessageHandler m_previous = nullptr;
};
