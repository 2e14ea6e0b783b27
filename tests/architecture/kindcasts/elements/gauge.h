/* A QwtThermo kind with the numeric element base; WideGauge derives from it. */
class Gauge : public QwtThermo, public NumericElement
{
};
class WideGauge : public Gauge
{
};
