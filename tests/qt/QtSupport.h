// The Qt widgetset loaded through the plugin seam, on Qt's offscreen platform.
#pragma once
#include "platform/vcl/Controls.h"
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace kvtest {

// Loads kvqt.so once (QT_QPA_PLATFORM=offscreen unless set); fails the test when it cannot.
kv::TWidgetset* QtWidgetset();
// The widget of a control's Qt peer, nullptr when it has none.
QWidget* WidgetOf(const kv::TControl* c);
// Handles Qt's pending events (and the model's posted messages) for about ms milliseconds.
void Pump(int ms = 0);
// Where the screenshots go (in the build tree).
std::string ScreenshotPath(const std::string& name);
// Pixels that differ from the most common colour, as a share of all pixels.
double InkShare(const QImage& image);
// The font families the glyphs of text are drawn with in widget w's font.
QStringList FacesUsed(const QFont& font, const QString& text);

// Installs the Qt widgetset for each test and puts the headless one back after.
// A modal window nobody answers within a few seconds fails the test and is
// cancelled, so that a test never waits for a person.
class QtFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    QObject* watchdog_ = nullptr;
};

} // namespace kvtest
