#include <QCoreApplication>
#include <QWidget>

#include <array>

#include "bench.h"
#include "controls/lprogressbar.h"

namespace {

// Eight meters of one level reply: four input and four output level meters
// set to fresh positions, as the level display does after each reply, and the
// changed segments painted.
void meterUpdate()
{
    QWidget window;
    window.resize(200, 240);
    std::array<LProgressBar *, 8> meters;
    for (std::size_t i = 0; i < meters.size(); ++i) {
        meters[i] = new LProgressBar(&window);
        meters[i]->move(int(i) * 20, 0);
        if (i < 4) {
            meters[i]->ConfigureInputLevel();
            meters[i]->resize(14, 208);
        } else {
            meters[i]->ConfigureOutputLevel();
            meters[i]->resize(14, 179);
        }
    }
    window.show();
    QCoreApplication::processEvents();
    int step = 0;
    const double us = bench::meanMicros([&] {
        ++step;
        for (std::size_t i = 0; i < meters.size(); ++i)
            meters[i]->SetPosition(int((step * 7 + int(i) * 3) % 10));
        QCoreApplication::processEvents();
    });
    bench::report("meter_update_us", us, "us");
}

const bench::Register meterRegistration("meter_update_us", meterUpdate);

} // namespace
