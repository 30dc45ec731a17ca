// devsim: serves one simulated device on a Unix-domain socket, for running the tool against a
// device that is not there (TUNEWRIGHT_DEVICE_SIM=<socket>). Prints every command it receives
// ("<- ") and every reply it sends ("-> "), one a line; passwords are masked.
#include "device_logic.h"
#include "device_models.h"
#include "sim_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The read end [0] wakes the event loop and the write end [1] belongs to the signal handler. Both
// stay -1 until quitOnSignals() has made the pipe.
int signalPipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions, and QCoreApplication::quit() is not
// one. So it writes a single byte to the pipe, and the notifier on the other end calls quit() from
// the event loop.
void onSignal(int) {
  const char byte = 1;
  // The result is given a name only so that the compiler does not warn about ignoring it; a
  // handler could do nothing useful about a failed write.
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the socket is closed and its file removed.
void quitOnSignals(QCoreApplication& app) {
  // Without a pipe no handler is installed, so the signals keep their default action and end the
  // process at once.
  if (::pipe(signalPipe) != 0) return;
  // The notifier is a child of app, which deletes it, so nothing here has to keep the pointer.
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  // The handlers go in last: by now the pipe exists and its reader is connected, so onSignal()
  // cannot write to descriptor -1.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
}

// An option that is absent, empty or not wholly a number ("12x") gives the fallback without a
// message, since toInt() sets ok to false for each of these.
int intOption(const QCommandLineParser& parser, const QString& name, int fallback) {
  bool ok = false;
  const int value = parser.value(name).toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

// Exit codes: 2 for wrong or missing options, 1 when the socket cannot be opened, otherwise what
// the event loop returns.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("Serves a simulated device on a local socket.");
  parser.addHelpOption();
  parser.addOptions({
      {"model", "Model word: " + sim::modelNames().join(", ") + ".", "name"},
      {"socket", "Path of the socket to listen at.", "path"},
      {"scenario", "Misbehaviour: " + sim::scenarioNames().join(", ") + ".", "name"},
      {"scenario-times", "How often the scenario's fault happens (0: always).", "n"},
      {"firmware", "Version text after \" V\" (default per model).", "text"},
      {"layout", "Firmware of this row of the model's version table.", "index"},
      {"versions", "Version tables file (default: the built program's).", "file"},
      {"image-size", "Bytes of the configuration image (default: the size of the --layout row, else 4096).", "bytes"},
      {"crc", "The image carries a CRC-16 before its end marker."},
      {"password", "Configuration password the device asks for.", "digits"},
      {"second-password", "Second password (panels).", "digits"},
      {"tries", "Wrong logins before the device refuses all (default 3).", "n"},
      {"uptime", "Up-time the first \"uptime\" request reports (panels).", "n"},
      {"report-interval", "Milliseconds between reply reports (0: back to back).", "ms"},
      {"lan", "LAN module: connected, not-connected, upper-case, no-version, silent-step.", "mode"},
      {"polled", "Polled replies: silent or garbage.", "mode"},
      {"polled-well-first", "Polled requests answered well before --polled sets in.", "n"},
      {"notice-after", "After <command> the device sends <line> (repeatable).", "command=line"},
  });
  // process() itself prints a message and exits on --help or an unknown option, so the code below
  // sees only options that parsed.
  parser.process(app);
  if (!parser.isSet("model") || !parser.isSet("socket")) {
    std::fprintf(stderr, "devsim: --model and --socket are required\n");
    return 2;
  }

  sim::Options options;
  options.model = parser.value("model");
  options.firmware = parser.value("firmware");
  // The fallback is -1 rather than 0 so that "--layout 0" stays distinct from no --layout at all.
  options.layoutIndex = intOption(parser, "layout", -1);
  options.versionTables = parser.isSet("versions") ? parser.value("versions") : QStringLiteral(DEVSIM_VERSION_TABLES);
  options.scenario = parser.value("scenario");
  options.scenarioTimes = intOption(parser, "scenario-times", 0);
  options.imageSize = intOption(parser, "image-size", 0);
  options.imageCrc = parser.isSet("crc");
  options.password = parser.value("password");
  options.secondPassword = parser.value("second-password");
  // The fallback is the member's own initial value, so the default is kept in one place, the
  // Options struct. The up-time below works the same way.
  options.passwordTries = intOption(parser, "tries", options.passwordTries);
  options.upTime = intOption(parser, "uptime", options.upTime);
  options.replyReportIntervalMs = intOption(parser, "report-interval", 0);
  options.live.lan = parser.value("lan");
  options.live.polled = parser.value("polled");
  options.live.polledWellFirst = intOption(parser, "polled-well-first", 0);
  for (const QString& notice : parser.values("notice-after")) {
    // The split is at the first "=", so the line may hold further ones: "arm=zone=1" sends
    // "zone=1" after "arm". An entry without "=" or with nothing before it is skipped; an empty
    // line after "=" is kept.
    const qsizetype equals = notice.indexOf(QLatin1Char('='));
    if (equals > 0) options.live.noticesAfter.append({notice.left(equals).toLatin1(), notice.mid(equals + 1).toLatin1()});
  }
  // Looking the model up here turns a mistyped name or a missing table row into a message and exit
  // code 2 before any socket is opened.
  if (!sim::modelOf(options)) {
    std::fprintf(stderr, "devsim: unknown model \"%s\" or no such row in %s\n", qPrintable(options.model),
                 qPrintable(options.versionTables));
    return 2;
  }
  // An empty scenario means normal behaviour. The comparison is case-sensitive, unlike that of the
  // model name.
  if (!options.scenario.isEmpty() && !sim::scenarioNames().contains(options.scenario)) {
    std::fprintf(stderr, "devsim: unknown scenario \"%s\"\n", qPrintable(options.scenario));
    return 2;
  }

  quitOnSignals(app);
  // Declared after app, the server is destroyed before it when main() returns.
  sim::SimServer server(options);
  server.setVerbose(true);
  if (!server.start(parser.value("socket"))) {
    std::fprintf(stderr, "devsim: cannot listen at %s\n", qPrintable(parser.value("socket")));
    return 1;
  }
  std::fprintf(stdout, "-- %s listening at %s\n", qPrintable(options.model), qPrintable(parser.value("socket")));
  // Standard output is block-buffered when it goes to a pipe or file; without the flush a program
  // waiting for this line might not see it.
  std::fflush(stdout);
  return app.exec();
}
