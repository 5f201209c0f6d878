#pragma once

#include <QObject>
#include <QString>

class QGroupBox;
class QWidget;

// A page of the main area: its graph group (rzgFft + page name) and its
// parameter group (rzgParam + page name), both children of the main area at
// their design places and hidden until the page switch shows them.
class TPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int GraphLeft = 0, GraphTop = 0, GraphWidth = 1112, GraphHeight = 284;
    static constexpr int ParamLeft = 20, ParamTop = 292, ParamWidth = 1070, ParamHeight = 282;

    TPage(QWidget *rzgMain, const QString &pageName);

    QString PageName() const { return m_name; }
    QGroupBox *Graph() const { return m_graph; }
    QGroupBox *Param() const { return m_param; }

private:
    QString m_name;
    QGroupBox *m_graph;
    QGroupBox *m_param;
};
