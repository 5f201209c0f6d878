/*
 * Creates the two groups that every page shares, each named by its prefix plus the page name, and
 * names the page object; with "Out1" they are rzgFftOut1, rzgParamOut1 and pageOut1.
 */
#include "editor/pages/page.h"

#include <QGroupBox>

#include "editor/pages/pagebuild.h"

TPage::TPage(QWidget *rzgMain, const QString &pageName)
    : QObject(rzgMain),
      m_name(pageName),
      m_graph(pages::MakeGroup(rzgMain, QStringLiteral("rzgFft") + pageName,
                               QRect(GraphLeft, GraphTop, GraphWidth, GraphHeight))),
      m_param(pages::MakeGroup(rzgMain, QStringLiteral("rzgParam") + pageName,
                               QRect(ParamLeft, ParamTop, ParamWidth, ParamHeight)))
{
    setObjectName(QStringLiteral("page") + pageName);
}
