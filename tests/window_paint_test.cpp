// What the Qt backend paints of Form1: the splitter's marker while it is
// dragged, the frames' captions under a large desktop font, and how the
// definition box wraps a word too long for a line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <string>

#include "support/FormWidgets.h"
#include "support/WindowHarness.h"

namespace qorvane {
namespace {

using testing::WindowHarness;

class Marker : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &harness.Load();
    window = testing::FormWidget("Form1");
    bar = testing::FormWidget("lblSpt");
    ASSERT_NE(bar, nullptr);
  }
  // The pointer's x in the window's pixels, turned into a position within the bar.
  QPoint InBar(int windowX) const { return {windowX - bar->x(), 10}; }
  bool BarShowsMarker() const {
    const QImage image = bar->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == Qt::black) return true;
      }
    }
    return false;
  }

  WindowHarness harness;
  Form1* form = nullptr;
  QWidget* window = nullptr;
  QWidget* bar = nullptr;
};

TEST_F(Marker, ShowsWhileTheLeftButtonIsHeldAndOverTheFrameBelow) {
  const int start = bar->x() + 2;
  EXPECT_FALSE(BarShowsMarker());
  QTest::mousePress(bar, Qt::LeftButton, {}, InBar(start));
  EXPECT_TRUE(BarShowsMarker());
  QTest::mouseMove(bar, InBar(start + 30));
  EXPECT_TRUE(BarShowsMarker()) << "the marker moves with the bar";
  const QImage seen = window->grab().toImage();
  EXPECT_EQ(seen.pixelColor(bar->x() + 1, bar->y() + bar->height() / 2), QColor(Qt::black))
      << "the marker shows over the frame the bar was dragged across";
  QTest::mouseRelease(bar, Qt::LeftButton, {}, InBar(start + 30));
  EXPECT_FALSE(BarShowsMarker());
}

TEST_F(Marker, RightButtonDrawsNone) {
  const int start = bar->x() + 2;
  QTest::mousePress(bar, Qt::RightButton, {}, InBar(start));
  EXPECT_FALSE(BarShowsMarker());
  QTest::mouseRelease(bar, Qt::RightButton, {}, InBar(start));
  EXPECT_FALSE(BarShowsMarker());
}

// A word of more than 4096 characters is broken anywhere, which lays it out
// in time; a short definition shown after it wraps at word boundaries again.
TEST(DefinitionWrap, ALongWordAnywhereAndShortOnesAtWordsAgain) {
  const std::string table = "HUGE=" + std::string(5000, '9') + "\r\nZ_LAST=3\r\n";
  WindowHarness harness(std::vector<std::uint8_t>(table.begin(), table.end()));
  Form1& form = harness.Load();
  auto* box = testing::FormWidget<QPlainTextEdit>("Text2");
  ASSERT_NE(box, nullptr);
  form.Text1.SetText(u"hu");
  QApplication::processEvents();
  ASSERT_EQ(form.Text2.Text().size(), 5007u);
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAnywhere);
  form.Text1.SetText(u"z");
  QApplication::processEvents();
  EXPECT_EQ(form.Text2.Text(), u"Z_LAST = &H3");
  EXPECT_EQ(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// A large desktop font (16 pt): each frame's caption stands whole above the
// controls below it. The frame drawn without its controls shows some caption
// above its highest control and nothing of it further down, where a control
// would hide it.
TEST(LargeFont, FrameCaptionsAreNotHiddenByTheControlsBelowThem) {
  struct RestoreFont {
    QFont font = QApplication::font();
    ~RestoreFont() { QApplication::setFont(font); }
  } restore;
  QFont large = restore.font;
  large.setPointSizeF(16);
  QApplication::setFont(large);

  WindowHarness harness;
  harness.Load();
  for (const char* name : {"Frame1", "Frame2"}) {
    SCOPED_TRACE(name);
    auto* frame = testing::FormWidget<QGroupBox>(name);
    ASSERT_NE(frame, nullptr);
    int top = INT_MAX;
    for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      top = std::min(top, child->y());
    }
    ASSERT_LT(top, frame->height());

    // The caption's ink: what the frame draws with its text shown and not
    // with its text drawn in no colour.
    const auto render = [&] {
      QImage image(frame->size(), QImage::Format_ARGB32);
      image.fill(Qt::transparent);
      frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
      return image;
    };
    const QImage with = render();
    const QPalette palette = frame->palette();
    QPalette unseen = palette;
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      unseen.setColor(role, Qt::transparent);
    }
    frame->setPalette(unseen);
    const QImage without = render();
    frame->setPalette(palette);
    const auto inkIn = [&](int fromRow, int toRow) {
      int ink = 0;
      for (int y = fromRow; y < toRow; ++y) {
        for (int x = 3; x < with.width() - 3; ++x) ink += with.pixel(x, y) != without.pixel(x, y);
      }
      return ink;
    };
    EXPECT_GT(inkIn(0, top), 0) << "no caption";
    EXPECT_EQ(inkIn(top, with.height() - 3), 0) << "the caption reaches under the controls";
  }
}

}  // namespace
}  // namespace qorvane
