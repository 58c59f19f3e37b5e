#include "platform/TextBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextOption>
#include <algorithm>

#include "platform/qt/FocusOutline.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

// Wrapping at word boundaries costs time that grows with the square of the
// longest word, so a text with a word this long breaks anywhere instead: a
// megabyte of digits would otherwise take minutes to show.
constexpr qsizetype kLongestWordWrappedAtBoundaries = 4096;

qsizetype LongestWord(const QString& text) {
  qsizetype longest = 0;
  qsizetype run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

QWidget* MakeEditor(const TextBox::Style& style) {
  if (!style.multiLine) {
    auto* edit = new QLineEdit;
    edit->setReadOnly(style.readOnly);
    return edit;
  }
  QPlainTextEdit* edit = new FocusOutlined<QPlainTextEdit>;
  edit->setReadOnly(style.readOnly);
  // Without a horizontal scroll bar, long lines wrap at the box's width.
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(style.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return edit;
}

}  // namespace

TextBox::TextBox(Container& container, std::u16string name, Style style)
    : Control(container, Native(MakeEditor(style)), std::move(name)), style_(style) {
  if (!style_.multiLine) {
    auto* edit = static_cast<QLineEdit*>(impl().widget);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
      if (Change) Change();
    });
    return;
  }
  // The document signals more than changes of the text (layout, formats);
  // only a text that differs from the last one counts.
  auto* edit = static_cast<QPlainTextEdit*>(impl().widget);
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                   [this, edit, last = QString()]() mutable {
                     QString now = edit->toPlainText();
                     if (now == last) return;
                     last = std::move(now);
                     if (Change) Change();
                   });
}

// A multi-line box keeps its lines apart with LF; its Text uses CR LF, as
// the rest of the program does.
std::u16string TextBox::Text() const {
  if (!style_.multiLine) return ToU16(static_cast<QLineEdit*>(impl().widget)->text());
  QString text = static_cast<QPlainTextEdit*>(impl().widget)->toPlainText();
  text.replace(u'\n', QStringLiteral("\r\n"));
  return ToU16(text);
}

void TextBox::SetText(std::u16string_view text) {
  if (!style_.multiLine) {
    static_cast<QLineEdit*>(impl().widget)->setText(ToQString(text));
    return;
  }
  QString lines = ToQString(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* edit = static_cast<QPlainTextEdit*>(impl().widget);
  const QTextOption::WrapMode wrap = LongestWord(lines) > kLongestWordWrappedAtBoundaries
                                         ? QTextOption::WrapAnywhere
                                         : QTextOption::WrapAtWordBoundaryOrAnywhere;
  // A change of mode lays the text out again: never the long text at word
  // boundaries, neither the one going nor the one coming.
  if (wrap == QTextOption::WrapAnywhere) edit->setWordWrapMode(wrap);
  edit->setPlainText(lines);
  edit->setWordWrapMode(wrap);
}

}  // namespace qorvane::platform
