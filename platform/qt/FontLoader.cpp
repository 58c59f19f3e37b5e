/*
 * Registers the loader in a process-wide pointer and starts a thread that reads the font
 * configuration, signals `configured_`, then blocks on `state_`. Only `ApplicationReady` lets it
 * go on to fill Qt's font list and measure the captions; `Finish` instead turns a still-waiting
 * state into `kNoApp`, so the thread returns, and joins it.
 */
#include "platform/qt/FontLoader.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#ifdef QORVANE_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace qorvane::platform {
namespace {
std::atomic<FontLoader*> current{nullptr};
}  // namespace

FontLoader::FontLoader() {
  current.store(this);
  thread_ = std::jthread([this] { Run(); });
}

FontLoader::~FontLoader() {
  Finish();
  current.store(nullptr);
}

void FontLoader::Finish() {
  int waiting = kWaitingForApp;
  // Only a waiting state changes: after `ApplicationReady` the thread still finishes loading
  // before the join.
  state_.compare_exchange_strong(waiting, kNoApp);
  state_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FontLoader::ApplicationReady() {
  int waiting = kWaitingForApp;
  state_.compare_exchange_strong(waiting, kAppReady);
  state_.notify_all();
}

void FontLoader::WaitForConfiguration() {
  FontLoader* loader = current.load();
  if (loader != nullptr) loader->configured_.wait(0);
}

void FontLoader::Run() {
#ifdef QORVANE_HAS_FONTCONFIG
  FcInit();
#endif
  configured_.store(1);
  configured_.notify_all();
  state_.wait(kWaitingForApp);
  if (state_.load() != kAppReady) return;
  QFontDatabase::families();
  // The captions are Chinese: find the font that has their characters.
  QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
      .horizontalAdvance(QStringLiteral("Ab\u5e38\u91cf"));
}

}  // namespace qorvane::platform
