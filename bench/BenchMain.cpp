// The main of the benchmark programs that need widgets: Qt's offscreen
// platform, an application object, and a temporary home so that nothing
// reaches the real user's folders or instance lock.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// The offscreen platform says on every shown window that it cannot pass size
// hints on; that says nothing about the benchmarks.
QtMessageHandler defaultHandler = nullptr;
void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
  defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  defaultHandler = qInstallMessageHandler(Filter);
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
