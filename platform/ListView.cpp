#include "platform/ListView.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QStringView>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/RuntimeError.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

namespace {

// A growing array of plain values. It grows with realloc, which for large
// blocks remaps the pages rather than copying them, so filling a long list
// neither copies its texts nor touches fresh memory twice.
template <typename T>
class PodBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PodBuffer() = default;
  ~PodBuffer() { std::free(data_); }
  PodBuffer(const PodBuffer&) = delete;
  PodBuffer& operator=(const PodBuffer&) = delete;

  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T operator[](std::size_t i) const { return data_[i]; }

  // Makes room for n more values at the end and returns where they go.
  T* Extend(std::size_t n) {
    if (capacity_ - size_ < n) Grow(size_ + n);
    T* at = data_ + size_;
    size_ += n;
    return at;
  }
  void push_back(T value) { *Extend(1) = value; }
  // Gives back the last n values.
  void Drop(std::size_t n) { size_ -= n; }
  void Reserve(std::size_t n) {
    if (n > capacity_) Grow(n);
  }
  void Clear() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  void Grow(std::size_t need) {
    const std::size_t capacity = std::max({need, capacity_ * 2, std::size_t{4096} / sizeof(T)});
    void* grown = std::realloc(data_, capacity * sizeof(T));
    if (grown == nullptr) throw errors::Raise(errors::kOutOfMemory);
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Helpers for appending a text, a block of units a step: eight with SSE2,
// four in a 64-bit word elsewhere. The last step overlaps the one before it
// rather than looping unit by unit over the tail; texts are short, so the
// tail would be much of the work.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

inline std::uint64_t Load4(const char16_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// The four units of w, each cut to its low byte.
inline std::uint32_t PackLowBytes(std::uint64_t w) {
  return static_cast<std::uint32_t>((w & 0xFFu) | ((w >> 8) & 0xFF00u) | ((w >> 16) & 0xFF0000u) |
                                    ((w >> 24) & 0xFF000000u));
}

#if defined(__SSE2__)
inline __m128i Load8(const char16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Bit 2k set where unit k of a and b differ.
inline unsigned Differ8(const char16_t* a, const char16_t* b) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(Load8(a), Load8(b)))) ^ 0xFFFFu;
}

inline __m128i Narrow8(const char16_t* from, unsigned char* to) {
  const __m128i units = Load8(from);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(units, units));
  return units;
}
#endif

// How many leading units a and b share, of the first n.
inline std::size_t SharedUnits(const char16_t* a, const char16_t* b, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (const unsigned differ = Differ8(a + i, b + i)) return i + static_cast<std::size_t>(std::countr_zero(differ)) / 2;
    }
    const unsigned differ = Differ8(a + n - 8, b + n - 8);
    return differ == 0 ? n : n - 8 + static_cast<std::size_t>(std::countr_zero(differ)) / 2;
  }
#endif
  if constexpr (kLittleEndian) {
    if (n >= 4) {
      std::size_t i = 0;
      for (; i + 4 < n; i += 4) {
        if (const std::uint64_t differ = Load4(a + i) ^ Load4(b + i)) {
          return i + static_cast<std::size_t>(std::countr_zero(differ)) / 16;
        }
      }
      const std::uint64_t differ = Load4(a + n - 4) ^ Load4(b + n - 4);
      return differ == 0 ? n : n - 4 + static_cast<std::size_t>(std::countr_zero(differ)) / 16;
    }
  }
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Copies n units to one byte each; false when one does not fit in a byte
// (what was written then is of no use).
inline bool Narrow(const char16_t* from, std::size_t n, unsigned char* to) {
#if defined(__SSE2__)
  if (n >= 8) {
    __m128i all = _mm_setzero_si128();
    for (std::size_t i = 0; i + 8 < n; i += 8) all = _mm_or_si128(all, Narrow8(from + i, to + i));
    all = _mm_or_si128(all, Narrow8(from + n - 8, to + n - 8));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(all, 8), _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  char16_t all = 0;
  if constexpr (!kLittleEndian) {
    for (std::size_t i = 0; i < n; ++i) {
      all |= from[i];
      to[i] = static_cast<unsigned char>(from[i]);
    }
    return all <= 0xFF;
  }
  if (n >= 4) {
    std::uint64_t all4 = 0;
    for (std::size_t i = 0; i + 4 < n; i += 4) {
      const std::uint64_t w = Load4(from + i);
      all4 |= w;
      const std::uint32_t bytes = PackLowBytes(w);
      std::memcpy(to + i, &bytes, sizeof bytes);
    }
    const std::uint64_t w = Load4(from + n - 4);
    all4 |= w;
    const std::uint32_t bytes = PackLowBytes(w);
    std::memcpy(to + n - 4, &bytes, sizeof bytes);
    return (all4 & 0xFF00FF00FF00FF00u) == 0;
  }
  if (n == 0) return true;
  // One to three units: the first, the middle and the last are all of them.
  for (std::size_t i : {std::size_t{0}, n / 2, n - 1}) {
    all |= from[i];
    to[i] = static_cast<unsigned char>(from[i]);
  }
  return all <= 0xFF;
}

// Copies n units.
inline void CopyUnits(const char16_t* from, std::size_t n, char16_t* to) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 8, from + n - 8, 16);
  } else if (n >= 4) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 4, from + n - 4, 8);
  } else if (n != 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Item texts packed end to end, each after the number of leading units it
// shares with the text before it (front coding, at most 255, none for every
// 16th item so that any text is rebuilt from at most 16 records). The name
// list is sorted, so neighbours share about half their characters. Names are
// ASCII, so units are one byte a character (Latin-1) until a text arrives that
// needs more; then the whole store turns to 16-bit units once.
class ItemTexts {
 public:
  ItemTexts() { offsets_.push_back(0); }

  std::size_t Size() const { return offsets_.size() - 1; }

  // Returns the new item's index.
  std::size_t Append(std::u16string_view text) {
    const std::size_t index = Size();
    // Every 16th item starts afresh and shares nothing.
    const std::size_t most = index % kRestart == 0 ? 0 : std::min(text.size(), last_size_);
    const std::size_t shared = SharedUnits(text.data(), last_.data(), most);
    const std::size_t rest = text.size() - shared;
    const std::size_t used = offsets_[index];
    if (rest + 1 > UINT32_MAX - used || index >= static_cast<std::size_t>(INT_MAX)) {
      throw errors::Raise(errors::kOutOfMemory);
    }
    const char16_t* from = text.data() + shared;
    if (!wide_mode_) {
      unsigned char* out = narrow_.Extend(rest + 1);
      out[0] = static_cast<unsigned char>(shared);
      if (!Narrow(from, rest, out + 1)) {
        narrow_.Drop(rest + 1);
        Widen();
      }
    }
    if (wide_mode_) {
      char16_t* out = wide_.Extend(rest + 1);
      out[0] = static_cast<char16_t>(shared);
      std::copy_n(from, rest, out + 1);
    }
    offsets_.push_back(static_cast<std::uint32_t>(used + rest + 1));
    // Only the units past the shared ones differ from the last text's.
    const std::size_t keep = std::min(text.size(), kMaxShared);
    CopyUnits(from, keep > shared ? keep - shared : 0, last_.data() + shared);
    last_size_ = keep;
    return index;
  }

  QString Text(std::size_t i) const {
    const std::u16string text = U16(i);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
  }

  std::u16string U16(std::size_t i) const {
    std::u16string text;
    for (std::size_t j = i - i % kRestart; j <= i; ++j) {
      if (wide_mode_) {
        AppendRecord(wide_.data(), j, text, SIZE_MAX);
      } else {
        AppendRecord(narrow_.data(), j, text, SIZE_MAX);
      }
    }
    return text;
  }

  std::optional<int> FindPrefix(std::u16string_view text) const {
    bool ascii = true;
    for (char16_t c : text) ascii = ascii && c < 0x80;
    if (wide_mode_) return ascii ? FindAscii(wide_.data(), text) : FindFolded(wide_.data(), text);
    return ascii ? FindAscii(narrow_.data(), text) : FindFolded(narrow_.data(), text);
  }

 private:
  static constexpr std::size_t kRestart = 16;
  static constexpr std::size_t kMaxShared = 255;

  // The record of item j applied to the text of item j - 1: keep the shared
  // units, append the rest, stopping at limit units.
  template <typename Unit>
  void AppendRecord(const Unit* units, std::size_t j, std::u16string& text, std::size_t limit) const {
    const Unit* record = units + offsets_[j];
    const std::size_t shared = std::min<std::size_t>(record[0], text.size());
    const std::size_t rest = offsets_[j + 1] - offsets_[j] - 1;
    text.resize(shared);
    const std::size_t take = std::min(rest, limit > shared ? limit - shared : 0);
    for (std::size_t k = 0; k < take; ++k) text.push_back(static_cast<char16_t>(record[1 + k]));
  }

  template <typename Unit>
  std::size_t LengthOf(const Unit* units, std::size_t j) const {
    return units[offsets_[j]] + (offsets_[j + 1] - offsets_[j] - 1);
  }

  // ASCII letters fold by table; any other unit keeps its value, which an ASCII
  // text can never equal, so a non-ASCII unit is a mismatch that sends the
  // item through Qt's full case folding (a few letters, like the Kelvin sign,
  // fold to ASCII ones). Only the first units of each item, as many as the
  // text has, are rebuilt as the scan goes.
  template <typename Unit>
  std::optional<int> FindAscii(const Unit* units, std::u16string_view text) const {
    static constexpr std::array<unsigned char, 128> kLower = [] {
      std::array<unsigned char, 128> t{};
      for (int c = 0; c < 128; ++c) t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      return t;
    }();
    std::u16string needle(text);
    for (char16_t& c : needle) c = kLower[c];
    const std::size_t n = needle.size();
    const QString folded = ToQString(needle);
    std::vector<Unit> head(n + 1);  // the item's first units, at most n
    std::size_t headSize = 0;
    std::size_t matched = 0;  // how many of them match the needle
    bool folding = false;     // the mismatch is a non-ASCII unit
    const std::size_t count = Size();
    for (std::size_t i = 0; i < count; ++i) {
      const Unit* record = units + offsets_[i];
      const std::size_t rest = offsets_[i + 1] - offsets_[i] - 1;
      const std::size_t length = record[0] + rest;
      if (record[0] > matched && matched < headSize) {
        // The unit where the item before stopped matching is a shared one:
        // this item stops there too, unless Qt's folding decides. Its other
        // units are not needed until an item shares less than that.
        headSize = std::min(n, length);
        if (folding && length >= n && ToQString(U16(i)).startsWith(folded, Qt::CaseInsensitive)) {
          return static_cast<int>(i);
        }
        continue;
      }
      const std::size_t shared = std::min<std::size_t>(record[0], headSize);
      const std::size_t take = std::min(rest, n - shared);
      std::copy_n(record + 1, take, head.data() + shared);
      headSize = shared + take;
      // The shared units match as far as they did for the item before.
      matched = std::min(matched, shared);
      while (matched < headSize) {
        const unsigned u = head[matched];
        if ((u < 128 ? kLower[u] : u) != needle[matched]) break;
        ++matched;
      }
      folding = matched < headSize && head[matched] >= 0x80;
      if (length < n) continue;
      if (matched == n) return static_cast<int>(i);
      if (folding && ToQString(U16(i)).startsWith(folded, Qt::CaseInsensitive)) {
        return static_cast<int>(i);
      }
    }
    return std::nullopt;
  }

  template <typename Unit>
  std::optional<int> FindFolded(const Unit* units, std::u16string_view text) const {
    const QStringView needle(text.data(), static_cast<qsizetype>(text.size()));
    std::u16string item;
    const std::size_t count = Size();
    for (std::size_t i = 0; i < count; ++i) {
      AppendRecord(units, i, item, SIZE_MAX);
      if (QStringView(item.data(), static_cast<qsizetype>(item.size()))
              .startsWith(needle, Qt::CaseInsensitive)) {
        return static_cast<int>(i);
      }
    }
    return std::nullopt;
  }

  void Widen() {
    const std::size_t n = narrow_.size();
    wide_.Reserve(n * 2);
    std::copy_n(narrow_.data(), n, wide_.Extend(n));
    narrow_.Clear();
    wide_mode_ = true;
  }

  bool wide_mode_ = false;
  PodBuffer<unsigned char> narrow_;
  PodBuffer<char16_t> wide_;
  PodBuffer<std::uint32_t> offsets_;
  // The first units of the last item added, as many as a record can share.
  std::array<char16_t, kMaxShared> last_{};
  std::size_t last_size_ = 0;
};

struct Column {
  QString text;
  int twips;
};

}  // namespace

// The one model behind the view. Items are appended to the store at once and
// announced to the view later, in one batch: before anything that needs the
// view to know them, or from the event loop, whichever comes first.
class ListView::Model final : public QAbstractTableModel {
 public:
  ItemTexts items;
  std::vector<Column> columns;
  // Set while the program itself sizes a column.
  bool applying_width = false;

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : published_;
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(std::max<std::size_t>(1, columns.size()));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != 0) return {};
    if (role != Qt::DisplayRole) return {};
    return items.Text(static_cast<std::size_t>(index.row()));
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0) return {};
    if (static_cast<std::size_t>(section) >= columns.size()) return QString();
    return columns[static_cast<std::size_t>(section)].text;
  }

  int Append(std::u16string_view text) {
    const auto index = static_cast<int>(items.Append(text));
    if (!flush_posted_) {
      flush_posted_ = true;
      QTimer::singleShot(0, this, [this] { Publish(); });
    }
    return index;
  }

  // Tells the view about every item it does not know yet.
  void Publish() {
    flush_posted_ = false;
    const int total = static_cast<int>(items.Size());
    if (total == published_) return;
    beginInsertRows(QModelIndex(), published_, total - 1);
    published_ = total;
    endInsertRows();
  }

  void AddColumn(QString text, int twips) {
    const int at = static_cast<int>(columns.size());
    if (at == 0) {
      // The first header names the column that was always there.
      columns.push_back({std::move(text), twips});
      Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
      return;
    }
    beginInsertColumns(QModelIndex(), at, at);
    columns.push_back({std::move(text), twips});
    endInsertColumns();
  }

 private:
  int published_ = 0;
  bool flush_posted_ = false;
};

namespace {

// The list's own item view: every row is as high as the first, so where a
// row is, which row is at a point and how far the list scrolls are sums, and
// nothing is laid out per item. Painting visits only the rows in view.
class NameView final : public QAbstractItemView {
 public:
  NameView() : header_(new QHeaderView(Qt::Horizontal, this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header_->setStretchLastSection(false);
    header_->setSectionsClickable(false);
    header_->setSectionsMovable(false);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header_->hide();
    const auto relayout = [this] {
      updateGeometries();
      viewport()->update();
    };
    QObject::connect(header_, &QHeaderView::sectionResized, this, relayout);
    QObject::connect(header_, &QHeaderView::sectionCountChanged, this, relayout);
    QObject::connect(header_, &QHeaderView::geometriesChanged, this, relayout);
  }

  QHeaderView* header() const { return header_; }

  void SetHeaderShown(bool shown) {
    header_->setVisible(shown);
    updateGeometries();
  }

  std::function<void(int)>* item_click = nullptr;
  std::function<void()>* dbl_click = nullptr;

  void setModel(QAbstractItemModel* model) override {
    QAbstractItemView::setModel(model);
    header_->setModel(model);
    row_height_ = 0;
  }

  // As high as the first item (or a sample text while there is none) in the
  // view's font with the style's item margins.
  int RowHeight() const {
    if (row_height_ > 0) return row_height_;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect.setWidth(-1);
    int height = 0;
    if (RowCount() > 0) {
      const QModelIndex first = model()->index(0, 0, rootIndex());
      height = itemDelegateForIndex(first)->sizeHint(option, first).height();
    } else {
      option.text = QStringLiteral("Xg");
      option.features |= QStyleOptionViewItem::HasDisplay;
      height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    }
    row_height_ = std::max(1, height);
    return row_height_;
  }

  QRect visualRect(const QModelIndex& index) const override {
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= RowCount()) return {};
    const qint64 top = qint64{index.row()} * RowHeight() - verticalOffset();
    if (top < INT_MIN / 2 || top > INT_MAX / 2) return {};  // far out of view
    return QRect(header_->sectionViewportPosition(index.column()), static_cast<int>(top),
                 header_->sectionSize(index.column()), RowHeight());
  }

  QModelIndex indexAt(const QPoint& point) const override {
    const int row = RowAt(point.y());
    const int column = header_->logicalIndexAt(point.x());
    if (row < 0 || column < 0) return {};
    return model()->index(row, column, rootIndex());
  }

  void scrollTo(const QModelIndex& index, ScrollHint hint) override {
    if (!index.isValid() || index.row() >= RowCount()) return;
    const int row = index.row();
    const int height = RowHeight();
    const int area = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
      const int top = bar->value();
      const int rows = RowsPerPage();
      if (hint == EnsureVisible && row >= top && row < top + rows) {
        // already in view
      } else if (hint == PositionAtTop || (hint == EnsureVisible && row < top)) {
        bar->setValue(row);
      } else if (hint == PositionAtCenter) {
        bar->setValue(row - (rows - 1) / 2);
      } else {
        bar->setValue(row - rows + 1);
      }
    } else {
      const qint64 top = qint64{row} * height;
      const qint64 offset = bar->value();
      qint64 value = offset;
      if (hint == PositionAtTop || (hint == EnsureVisible && top < offset)) {
        value = top;
      } else if (hint == PositionAtBottom || (hint == EnsureVisible && top + height > offset + area)) {
        value = top + height - area;
      } else if (hint == PositionAtCenter) {
        value = top - (area - height) / 2;
      }
      bar->setValue(static_cast<int>(std::clamp<qint64>(value, 0, INT_MAX)));
    }
    // Sideways, the least that shows the item's left edge.
    const int left = header_->sectionPosition(index.column());
    const int width = header_->sectionSize(index.column());
    const int shown = viewport()->width();
    QScrollBar* across = horizontalScrollBar();
    if (left < across->value() || width > shown) {
      across->setValue(left);
    } else if (left + width > across->value() + shown) {
      across->setValue(left + width - shown);
    }
  }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
    const int count = RowCount();
    if (count == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model()->index(0, 0, rootIndex());
    int row = current.row();
    switch (action) {
      case MoveUp:
      case MovePrevious:
        row -= 1;
        break;
      case MoveDown:
      case MoveNext:
        row += 1;
        break;
      case MovePageUp:
        row -= RowsPerPage();
        break;
      case MovePageDown:
        row += RowsPerPage();
        break;
      case MoveHome:
        row = 0;
        break;
      case MoveEnd:
        row = count - 1;
        break;
      case MoveLeft:
      case MoveRight: {
        // One column: sideways only scrolls.
        QScrollBar* across = horizontalScrollBar();
        const int step = across->singleStep();
        across->setValue(across->value() + ((action == MoveLeft) != isRightToLeft() ? -step : step));
        return current;
      }
    }
    return model()->index(std::clamp(row, 0, count - 1), current.column(), rootIndex());
  }

  int horizontalOffset() const override { return header_->offset(); }

  int verticalOffset() const override {
    const int value = verticalScrollBar()->value();
    return verticalScrollMode() == ScrollPerItem ? value * RowHeight() : value;
  }

  bool isIndexHidden(const QModelIndex&) const override { return false; }

  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
    if (selectionModel() == nullptr || rect.isNull()) return;
    const QRect area = rect.normalized();
    const int count = RowCount();
    int top = RowAt(area.top());
    int bottom = RowAt(area.bottom());
    const bool across = header_->logicalIndexAt(area.left()) >= 0 || header_->logicalIndexAt(area.right()) >= 0;
    if ((top < 0 && bottom < 0) || !across) {
      if (command & QItemSelectionModel::Clear) selectionModel()->clear();
      return;
    }
    if (top < 0) top = 0;
    if (bottom < 0) bottom = count - 1;
    const int last = model()->columnCount(rootIndex()) - 1;
    selectionModel()->select(QItemSelection(model()->index(top, 0, rootIndex()),
                                            model()->index(bottom, last, rootIndex())),
                             command);
  }

  QRegion visualRegionForSelection(const QItemSelection& selection) const override {
    QRegion region;
    const int height = RowHeight();
    const int first = std::max(0, RowAt(0));
    const int last = RowAt(viewport()->height() - 1) < 0 ? RowCount() - 1 : RowAt(viewport()->height() - 1);
    for (const QItemSelectionRange& range : selection) {
      if (!range.isValid() || range.parent() != rootIndex()) continue;
      const int top = std::max(range.top(), first);
      const int bottom = std::min(range.bottom(), last);
      if (top > bottom) continue;
      const int left = header_->sectionViewportPosition(range.left());
      const int right = header_->sectionViewportPosition(range.right()) + header_->sectionSize(range.right());
      const int y = static_cast<int>(qint64{top} * height - verticalOffset());
      region += QRect(left, y, right - left, (bottom - top + 1) * height);
    }
    return region;
  }

  void updateGeometries() override {
    if (header_->isHidden()) {
      setViewportMargins(0, 0, 0, 0);
    } else {
      const int height = std::clamp(header_->sizeHint().height(), header_->minimumHeight(), header_->maximumHeight());
      setViewportMargins(0, height, 0, 0);
      const QRect area = viewport()->geometry();
      header_->setGeometry(area.left(), area.top() - height, area.width(), height);
    }
    const int count = RowCount();
    const int height = RowHeight();
    const int area = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
      const int rows = RowsPerPage();
      bar->setSingleStep(1);
      bar->setPageStep(rows);
      bar->setRange(0, std::max(0, count - rows));
    } else {
      bar->setSingleStep(height);
      bar->setPageStep(std::max(1, area));
      const qint64 total = qint64{count} * height;
      bar->setRange(0, static_cast<int>(std::clamp<qint64>(total - area, 0, INT_MAX)));
    }
    const int width = viewport()->width();
    QScrollBar* across = horizontalScrollBar();
    across->setSingleStep(std::max(2, width / (header_->count() + 1)));
    across->setPageStep(std::max(1, width));
    across->setRange(0, std::max(0, header_->length() - width));
    QAbstractItemView::updateGeometries();
  }

  void scrollContentsBy(int dx, int dy) override {
    if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
    if (verticalScrollMode() == ScrollPerItem) dy *= RowHeight();
    if (std::abs(dy) >= viewport()->height()) {
      viewport()->update();
      return;
    }
    QAbstractItemView::scrollContentsBy(isRightToLeft() ? -dx : dx, dy);
  }

  void rowsInserted(const QModelIndex& parent, int start, int end) override {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) return;
    if (start == 0) row_height_ = 0;  // the first item sets the height
    updateGeometries();
    viewport()->update();
  }

  void reset() override {
    row_height_ = 0;
    QAbstractItemView::reset();
  }

  void doItemsLayout() override {
    row_height_ = 0;
    QAbstractItemView::doItemsLayout();
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) row_height_ = 0;
    QAbstractItemView::changeEvent(event);
  }

  bool viewportEvent(QEvent* event) override {
    switch (event->type()) {
      case QEvent::HoverEnter:
      case QEvent::HoverMove:
        SetHoverRow(RowAt(static_cast<QHoverEvent*>(event)->position().toPoint().y()));
        break;
      case QEvent::HoverLeave:
      case QEvent::Leave:
        SetHoverRow(-1);
        break;
      default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
  }

  void paintEvent(QPaintEvent* event) override {
    const int count = RowCount();
    const int columns = header_->count();
    if (count == 0 || columns == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QStyle::State state = base.state;
    const QRect area = event->rect();
    const int first = RowAt(std::max(0, area.top()));
    if (first < 0) return;
    const int bottom = RowAt(std::min(area.bottom(), viewport()->height() - 1));
    const int last = bottom < 0 ? count - 1 : bottom;
    int left = header_->visualIndexAt(area.left());
    int right = header_->visualIndexAt(area.right());
    if (left < 0) left = 0;
    if (right < 0) right = columns - 1;
    const int height = RowHeight();
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    QItemSelectionModel* selection = selectionModel();
    for (int row = first; row <= last; ++row) {
      const int y = static_cast<int>(qint64{row} * height - verticalOffset());
      for (int visual = left; visual <= right; ++visual) {
        const int column = header_->logicalIndex(visual);
        if (header_->isSectionHidden(column)) continue;
        const QModelIndex index = model()->index(row, column, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = QRect(header_->sectionViewportPosition(column), y, header_->sectionSize(column), height);
        option.state = state;
        // The whole row is highlighted, not only the text.
        option.showDecorationSelected = true;
        option.viewItemPosition = columns == 1            ? QStyleOptionViewItem::OnlyOne
                                  : visual == 0           ? QStyleOptionViewItem::Beginning
                                  : visual == columns - 1 ? QStyleOptionViewItem::End
                                                          : QStyleOptionViewItem::Middle;
        if (selection->isSelected(index)) option.state |= QStyle::State_Selected;
        option.state.setFlag(QStyle::State_MouseOver, row == hover_row_);
        if (enabled) {
          option.palette.setCurrentColorGroup((option.state & QStyle::State_Active) ? QPalette::Active
                                                                                     : QPalette::Inactive);
        }
        QStyleOptionViewItem background = option;
        background.state &= ~QStyle::State_Selected;
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &background, &painter, this);
        itemDelegateForIndex(index)->paint(&painter, option, index);
      }
      // One focus frame around the whole row.
      if (focused && current.isValid() && current.row() == row) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(base);
        frame.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
        frame.backgroundColor = base.palette.color(
            group, selection->isRowSelected(row, rootIndex()) ? QPalette::Highlight : QPalette::Window);
        frame.rect = style()->visualRect(layoutDirection(), viewport()->rect(),
                                         QRect(-header_->offset(), y, header_->length(), height));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter);
      }
    }
  }

  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
      QAccessibleEvent event(this, QAccessible::Focus);
      event.setChild(current.row());
      QAccessible::updateAccessibility(&event);
    }
  }

  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) return;
    // Ranges are rows here; their first one is enough to name.
    if (!selected.isEmpty()) {
      QAccessibleEvent event(this, QAccessible::SelectionAdd);
      event.setChild(selected.first().top());
      QAccessible::updateAccessibility(&event);
    }
    if (!deselected.isEmpty()) {
      QAccessibleEvent event(this, QAccessible::SelectionRemove);
      event.setChild(deselected.first().top());
      QAccessible::updateAccessibility(&event);
    }
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QAbstractItemView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && *dbl_click) (*dbl_click)();
  }

  void keyPressEvent(QKeyEvent* event) override {
    const QPersistentModelIndex before = currentIndex();
    QAbstractItemView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    // A move that only shifts the focus (Ctrl+arrow) selects nothing and is
    // no click.
    if (now.isValid() && now != before && selectionModel()->isRowSelected(now.row(), now.parent()) &&
        *item_click) {
      (*item_click)(now.row());
    }
  }

 private:
  int RowCount() const { return model() != nullptr ? model()->rowCount(rootIndex()) : 0; }

  // Whole rows that fit in the viewport, at least one.
  int RowsPerPage() const { return std::max(1, viewport()->height() / RowHeight()); }

  // The row at a viewport height, or -1 above the first or below the last.
  int RowAt(int y) const {
    const qint64 at = qint64{y} + verticalOffset();
    if (at < 0) return -1;
    const qint64 row = at / RowHeight();
    return row < RowCount() ? static_cast<int>(row) : -1;
  }

  void SetHoverRow(int row) {
    if (row == hover_row_) return;
    for (int changed : {hover_row_, row}) {
      if (changed < 0) continue;
      const QRect rect = visualRect(model()->index(changed, 0, rootIndex()));
      viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height()));
    }
    hover_row_ = row;
  }

  QHeaderView* header_;
  mutable int row_height_ = 0;
  int hover_row_ = -1;
};

// What a screen reader is told of the list: a list whose children are its
// items, each named by its text. Items are made when asked for and kept until
// the list goes.
class NameItemAccessible final : public QAccessibleInterface {
 public:
  NameItemAccessible(QAbstractItemView* view, int row) : view_(view), row_(row) {}

  bool isValid() const override {
    return view_ != nullptr && view_->model() != nullptr && row_ < view_->model()->rowCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ != nullptr ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return Index().data(Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect area = view_->visualRect(Index());
    if (area.isEmpty()) return {};
    return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    state.selectable = true;
    state.focusable = true;
    const QItemSelectionModel* selection = view_->selectionModel();
    state.selected = selection->isRowSelected(row_, view_->rootIndex());
    state.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
    if (!view_->viewport()->rect().intersects(view_->visualRect(Index()))) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }

  int Row() const { return row_; }

 private:
  QModelIndex Index() const { return view_->model()->index(row_, 0, view_->rootIndex()); }

  QPointer<QAbstractItemView> view_;
  int row_;
};

class NameViewAccessible final : public QAccessibleWidget {
 public:
  explicit NameViewAccessible(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~NameViewAccessible() override {
    for (const auto& [row, id] : items_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return View()->model() != nullptr ? View()->model()->rowCount() : 0; }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto found = items_.find(index); found != items_.end()) {
      return QAccessible::accessibleInterface(found->second);
    }
    auto* item = new NameItemAccessible(View(), index);
    items_.emplace(index, QAccessible::registerAccessibleInterface(item));
    return item;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* item = dynamic_cast<const NameItemAccessible*>(child);
    if (item == nullptr || child->parent() != this) return -1;
    return item->Row();
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = View()->indexAt(at);
    return index.isValid() ? child(index.row()) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = View()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
  }

 private:
  QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }

  mutable std::unordered_map<int, QAccessible::Id> items_;
};

QAccessibleInterface* NameViewAccessibleFactory(const QString& key, QObject* object) {
  if (key != QLatin1StringView("QAbstractItemView")) return nullptr;
  if (auto* view = dynamic_cast<NameView*>(object)) return new NameViewAccessible(view);
  return nullptr;
}

}  // namespace

ListView::ListView(Container& container, std::u16string name)
    : Control(container, Native(new NameView), std::move(name)), model_(std::make_unique<Model>()) {
  static const bool accessible = [] {
    QAccessible::installFactory(&NameViewAccessibleFactory);
    return true;
  }();
  (void)accessible;
  auto* view = static_cast<NameView*>(impl().widget);
  view->item_click = &ItemClick;
  view->dbl_click = &DblClick;
  view->setModel(model_.get());
  QObject::connect(view, &QAbstractItemView::clicked, view, [this](const QModelIndex& index) {
    if (index.isValid() && ItemClick) ItemClick(index.row());
  });
  // A header dragged by the user changes the width read back.
  QObject::connect(view->header(), &QHeaderView::sectionResized, view,
                   [this](int section, int, int pixels) {
                     auto& columns = model_->columns;
                     if (model_->applying_width || section < 0 ||
                         static_cast<std::size_t>(section) >= columns.size()) {
                       return;
                     }
                     columns[static_cast<std::size_t>(section)].twips = PixelsToTwips(pixels);
                   });
}

ListView::~ListView() {
  // The view goes before the model it shows.
  if (Alive()) delete impl().widget;
}

namespace {
NameView* ViewOf(QWidget* widget) { return static_cast<NameView*>(widget); }

// Marks the header's resizes as the program's own while it lives.
class SizingColumns {
 public:
  explicit SizingColumns(bool& flag) : flag_(flag) { flag_ = true; }
  ~SizingColumns() { flag_ = false; }
  SizingColumns(const SizingColumns&) = delete;
  SizingColumns& operator=(const SizingColumns&) = delete;

 private:
  bool& flag_;
};
}  // namespace

void ListView::SetView(int view) {
  if (view < 0 || view > lvwReport) throw errors::Raise(errors::kInvalidPropertyValue);
  // Only the report view has a column header; every view shows one row per item.
  ViewOf(impl().widget)->SetHeaderShown(view == lvwReport);
}

void ListView::AddColumnHeader(std::u16string_view text, int widthTwips) {
  if (widthTwips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  const SizingColumns sizing(model_->applying_width);
  model_->AddColumn(ToQString(text), widthTwips);
  const int column = static_cast<int>(model_->columns.size()) - 1;
  ViewOf(impl().widget)->header()->resizeSection(column, TwipsToPixels(widthTwips));
}

int ListView::ColumnHeaderCount() const { return static_cast<int>(model_->columns.size()); }

int ListView::ColumnHeaderWidth(int column) const {
  if (column < 0 || column >= ColumnHeaderCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return model_->columns[static_cast<std::size_t>(column)].twips;
}

void ListView::SetColumnHeaderWidth(int column, int twips) {
  if (column < 0 || column >= ColumnHeaderCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  if (twips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  const SizingColumns sizing(model_->applying_width);
  model_->columns[static_cast<std::size_t>(column)].twips = twips;
  ViewOf(impl().widget)->header()->resizeSection(column, TwipsToPixels(twips));
}

int ListView::AddItem(std::u16string_view text) { return model_->Append(text); }

int ListView::ItemCount() const { return static_cast<int>(model_->items.Size()); }

std::u16string ListView::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  return model_->items.U16(static_cast<std::size_t>(index));
}

std::optional<int> ListView::FindItem(std::u16string_view text) const {
  return model_->items.FindPrefix(text);
}

void ListView::EnsureVisible(int index) {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  model_->Publish();
  ViewOf(impl().widget)->scrollTo(model_->index(index, 0), QAbstractItemView::EnsureVisible);
}

std::optional<int> ListView::SelectedItem() const {
  const QItemSelectionModel* selection = ViewOf(impl().widget)->selectionModel();
  const QModelIndex current = selection->currentIndex();
  if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex())) {
    return current.row();
  }
  const QModelIndexList rows = selection->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return rows.front().row();
}

void ListView::SetSelectedItem(int index) {
  if (index < 0 || index >= ItemCount()) throw errors::Raise(errors::kInvalidProcedureCall);
  model_->Publish();
  ViewOf(impl().widget)->selectionModel()->setCurrentIndex(
      model_->index(index, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace qorvane::platform
