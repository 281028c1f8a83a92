// The tests' main on Windows: no error dialog (a crash, a missing drive or file) may wait for
// a click when the tests run unattended, and no result goes to the debugger's output.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// GoogleTest's printer sends every failed or skipped part of a test to OutputDebugString as
// well as to the standard output. OutputDebugString raises an exception for a debugger to see,
// which the system then catches; 32-bit wine under user-mode emulation (how the 32-bit build
// runs on a kernel that cannot start 32-bit programs) dies dispatching an exception while the
// process has a second thread, and GoogleTest starts one with the first result of a test (the
// watcher of its thread-local storage), so the first GTEST_SKIP or failure ended the run.
// This printer forwards every event to GoogleTest's own except the parts, which it prints the
// same way to the standard output only.
class NoDebuggerOutput final : public testing::TestEventListener {
 public:
  explicit NoDebuggerOutput(testing::TestEventListener* printer) : printer_(printer) {}

  void OnTestPartResult(const testing::TestPartResult& part) override {
    if (part.type() == testing::TestPartResult::kSuccess) return;
    const char* kind = part.skipped() ? "Skipped" : "Failure";
    if (part.file_name() == nullptr) {
      std::printf("unknown file: %s\n%s\n", kind, part.message());
    } else if (part.line_number() < 0) {
      std::printf("%s: %s\n%s\n", part.file_name(), kind, part.message());
    } else {
      std::printf("%s:%d: %s\n%s\n", part.file_name(), part.line_number(), kind, part.message());
    }
    std::fflush(stdout);
  }

  void OnTestProgramStart(const testing::UnitTest& u) override { printer_->OnTestProgramStart(u); }
  void OnTestIterationStart(const testing::UnitTest& u, int i) override {
    printer_->OnTestIterationStart(u, i);
  }
  void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override {
    printer_->OnEnvironmentsSetUpStart(u);
  }
  void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override {
    printer_->OnEnvironmentsSetUpEnd(u);
  }
  void OnTestSuiteStart(const testing::TestSuite& s) override { printer_->OnTestSuiteStart(s); }
  void OnTestStart(const testing::TestInfo& t) override { printer_->OnTestStart(t); }
  void OnTestEnd(const testing::TestInfo& t) override { printer_->OnTestEnd(t); }
  void OnTestSuiteEnd(const testing::TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
  void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override {
    printer_->OnEnvironmentsTearDownStart(u);
  }
  void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override {
    printer_->OnEnvironmentsTearDownEnd(u);
  }
  void OnTestIterationEnd(const testing::UnitTest& u, int i) override {
    printer_->OnTestIterationEnd(u, i);
  }
  void OnTestProgramEnd(const testing::UnitTest& u) override { printer_->OnTestProgramEnd(u); }

 private:
  std::unique_ptr<testing::TestEventListener> printer_;
};

}  // namespace

int main(int argc, char** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  testing::InitGoogleTest(&argc, argv);
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  if (testing::TestEventListener* printer = listeners.default_result_printer()) {
    listeners.Append(new NoDebuggerOutput(listeners.Release(printer)));
  }
  return RUN_ALL_TESTS();
}
