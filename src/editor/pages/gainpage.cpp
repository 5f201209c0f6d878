/*
 * Builds the gain page. The graph group gets a row of four power buttons, captioned and coloured
 * for outputs 4 to 7 with only the first down at the start, above a response graph. The parameter
 * group gets eight channel strips: four input strips under the input heading and four output
 * strips under the output heading. Every widget handle is kept in m_controls.
 */
#include <QGroupBox>
#include <QLabel>

#include "controls/common/theme.h"
#include "controls/plot/lmyfftdrawphase.h"
#include "editor/kit/buttons.h"
#include "editor/language/language.h"
#include "editor/pages/channelstrip.h"
#include "editor/pages/pagebuild.h"
#include "editor/pages/responsegraph.h"
#include "editor/pages/simplepages.h"

using namespace pages;

TGainPage::TGainPage(QWidget *rzgMain)
    : TPage(rzgMain, QStringLiteral("Gain"))
{
    QGroupBox *g = Graph();
    QGroupBox *row = MakeBareGroup(g, QStringLiteral("rzgFftShowChOut"), QRect(174, 0, 898, 24));
    QLabel *out = MakeLabel(row, QStringLiteral("lbFftGainOut"), GetLangText(QStringLiteral("SID_OUT")),
                            QRect(80, 3, 64, 18), Qt::AlignRight | Qt::AlignVCenter);
    Heading(out);
    for (int k = 0; k < 4; ++k) {
        const int c = 4 + k;
        auto *b = new TPowerButton(row);
        b->setObjectName(QStringLiteral("vrbShow%1Gain").arg(k + 1));
        b->SetCaption(ChannelSuffix(c));
        b->SetFontColor(OutputLettering(c));
        b->SetDownColor(OutputLettering(c));
        // The 82 px buttons are 86 px apart, so the fourth spans 410 to 492 inside the row's
        // group.
        b->setGeometry(152 + 86 * k, 2, 82, 20);
        b->SetDown(k == 0);
        m_controls.ShowOutput[size_t(k)] = b;
    }
    m_overview = MakeResponseGraph(g, QStringLiteral("fftDrawGainOut"), QRect(19, 25, 1061, 255));

    QGroupBox *p = Param();
    Heading(MakeLabel(p, QStringLiteral("lbGainInput"), GetLangText(QStringLiteral("SID_IN")),
                      QRect(60, 3, 424, 17)));
    Heading(MakeLabel(p, QStringLiteral("lbGainOutput"), GetLangText(QStringLiteral("SID_OUT")),
                      QRect(580, 3, 424, 17)));
    // Strips 0 to 3 are inputs 0 to 3 and strips 4 to 7 are outputs 4 to 7, set 108 px apart.
    for (int k = 0; k < 4; ++k) {
        auto *in = new TChannelStrip(p, TChannelStrip::Kind::GainPageInput, k);
        in->move(60 + 108 * k, 22);
        auto *outStrip = new TChannelStrip(p, TChannelStrip::Kind::GainPageOutput, 4 + k);
        outStrip->move(580 + 108 * k, 22);
        m_controls.Strips[size_t(k)] = in;
        m_controls.Strips[size_t(k) + 4] = outStrip;
    }
    m_controls.GraphGroup = g;
    m_controls.ParamGroup = p;
    m_controls.Overview = m_overview;
}
