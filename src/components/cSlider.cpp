/*
 * Range starts at 0 to 1; thumb press and release become SlideStart and SlideEnd.
 */
#include "components/cSlider.h"

cSlider::cSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setMinimum(0);
    setMaximum(1);
    connect(this, &QSlider::sliderPressed, this, &cSlider::SlideStart);
    connect(this, &QSlider::sliderReleased, this, &cSlider::SlideEnd);
}
