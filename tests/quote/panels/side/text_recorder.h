// A paint device that keeps the texts drawn on it instead of pixels: each
// text run with the box its glyphs take (pen position, advance, ascent and
// descent) and the clip it was drawn under, both in device coordinates.
// Tests read what a drawing wrote, and where, without matching pixels.
#pragma once

#include <optional>
#include <vector>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSize>
#include <QTextItem>

namespace paneltest {

struct DrawnText {
    QString text;
    QRectF box;
    std::optional<QRectF> clip;
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : m_size(size), m_engine(this) {}

    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&m_engine); }

    // The texts drawn inside area, in the order drawn.
    std::vector<DrawnText> within(const QRectF& area) const {
        std::vector<DrawnText> found;
        for (const DrawnText& t : texts) {
            if (area.contains(t.box.center())) found.push_back(t);
        }
        return found;
    }

    std::vector<DrawnText> texts;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth: return m_size.width();
            case PdmHeight: return m_size.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            case PdmDepth: return 32;
            case PdmNumColors: return 0x7fffffff;
            default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QTransform toDevice = painter()->combinedTransform();
            const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            std::optional<QRectF> clip;
            if (painter()->hasClipping()) clip = toDevice.mapRect(painter()->clipBoundingRect());
            m_device->texts.push_back({item.text(), toDevice.mapRect(box), clip});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder* m_device;
    };

    QSize m_size;
    Engine m_engine;
};

}  // namespace paneltest
