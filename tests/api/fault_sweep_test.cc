// Fault sweeps: what a host does with the bundled examples (import their
// annotations, walk, map positions, copy to a second document, clear,
// de-initialise) runs once to count every fallible host call, then once
// for each k failing the k-th call of one service. Every run must end with
// a result code, release every block and lock, misuse nothing and keep
// the list consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include "util/testutil.h"

using anno::checkDocList;

namespace {

// The services the module calls that can fail: every service but the
// releasing calls, which keep their resource when they fail whatever the
// caller does.
std::vector<std::string> fallibleServices() {
  std::vector<std::string> out;
  for (const std::string& s : anno_test::engineServices())
    if (s != "SYSNativeFree" && s != "SYSNativeUnlock" && s != "DACloseDocument" &&
        s != "CACloseContent")
      out.push_back(s);
  return out;
}

struct Example {
  const char* document;
  const char* annotations;
};

const Example kExamples[] = {
    {"examples/report.json", "examples/report.annotations.json"},
    {"examples/letter.txt", "examples/letter.annotations.json"},
};

bool isResultCode(uint32_t rc) {
  switch (rc) {
    case ANERR_OK:
    case ANERR_ALLOCFAILED:
    case ANERR_BADPARAM:
    case ANERR_FAILED:
    case ANERR_NOTFOUND:
    case ANERR_OUTOFRANGE:
      return true;
    default:
      return false;
  }
}

class FaultSweepTest : public anno_test::AnnoTest, public ::testing::WithParamInterface<Example> {
 protected:
  void SetUp() override {
    AnnoTest::SetUp();
    const std::string path = std::string(ANNO_SOURCE_DIR) + "/" + GetParam().document;
    for (uint64_t* d : {&source_, &copy_}) {
      ASSERT_EQ(0u, EngineOpenFile(path.c_str(), d)) << EngineLastError();
    }
    json_ = fuzz::readSourceFile(GetParam().annotations);
    ASSERT_FALSE(json_.empty());
  }
  void TearDown() override {
    EngineCloseDocument(source_);
    EngineCloseDocument(copy_);
    AnnoTest::TearDown();
  }

  // How a run of the scenario goes: without faults and checked; counting
  // the calls of each step, unchecked; or with a fault pending. The list
  // check calls services too, so with a fault pending it waits until the
  // fault has fired: the calls up to the fault are those of the counting
  // run.
  enum class Run { kChecked, kCounting, kFaulty };

  // One run: what went wrong, one line each; `step` names the step in
  // which the injected fault fired ("" when none did).
  std::vector<std::string> scenario(Run run, std::string* step) {
    const bool counting = run == Run::kCounting;
    std::vector<std::string> problems;
    const uint64_t blocks = EngineLiveBlocks();
    step->clear();
    auto check = [&](const char* name, uint32_t rc) {
      if (step->empty() && EngineFaultsFired() != 0) *step = name;
      const std::string at = std::string(" after ") + name;
      if (!isResultCode(rc))
        problems.push_back(name + std::string(" answered ") + std::to_string(rc));
      if (EngineHeldLocks() != 0) problems.push_back("lock held" + at);
      if (EngineMisuseCount() != 0) problems.push_back(EngineLastMisuse() + at);
      EngineResetMisuse();
      if (counting || (run == Run::kFaulty && step->empty())) return;
      for (uint64_t d : {source_, copy_}) {
        uint64_t record = 0;
        if (GetAnnoFromDoc(d, &record) != ANERR_OK) continue;
        const std::string list = checkDocList(d);
        if (!list.empty()) problems.push_back(list + at);
      }
    };
    check("ANInit", ANInit(source_, nullptr, nullptr, 0));
    check("ANInit (copy)", ANInit(copy_, nullptr, nullptr, 0));
    ANNOPARSEREPORT report = {sizeof report, 0, 0, 0, 0, 0, 0, 0, 0, {0}};
    check("ANParseAnnosWithReport",
          ANParseAnnosWithReport(source_, json_.data(), json_.size(), &report));
    fuzz::boundedWalk(source_);
    check("the walk", ANERR_OK);
    for (uint32_t c = 0; c < 40; c += 3) {
      ANNOMAPPOS m = {sizeof m, 0x1, {0, 0, 0, 0}, c * 17, 0};
      check("ANMapPosition", ANMapPosition(source_, &m));
      ANNOMAPPOS back = {sizeof back, 0x2, m.pos, ANPOS_NONE, ANPOS_NONE};
      check("ANMapPosition (back)", ANMapPosition(source_, &back));
    }
    check("ANCopyAnnos", ANCopyAnnos(copy_, source_));
    fuzz::boundedWalk(copy_);
    check("the walk (copy)", ANERR_OK);
    // The copy is cleared before its user data is freed, the source after:
    // either order frees every block once.
    check("ANClearAnnos (copy)", ANClearAnnos(copy_, 0, 0));
    check("ANClearUserData", ANClearUserData(source_));
    check("ANClearUserData (copy)", ANClearUserData(copy_));
    check("ANClearAnnos", ANClearAnnos(source_, 0, 0));
    check("ANDeInit", ANDeInit(source_));
    check("ANDeInit (copy)", ANDeInit(copy_));
    // A host whose ANDeInit failed tries again once the fault is over.
    EngineClearFaults();
    check("ANDeInit again", ANDeInit(source_));
    check("ANDeInit again (copy)", ANDeInit(copy_));
    if (EngineLiveBlocks() != blocks)
      problems.push_back(std::to_string(EngineLiveBlocks() - blocks) + " block(s) leaked");
    return problems;
  }

  uint64_t source_ = 0;
  uint64_t copy_ = 0;
  std::string json_;
};

// The calls of each service worth failing: the first eight, then about
// forty more spread over the rest, and the last.
std::vector<uint64_t> callsToFail(uint64_t count) {
  std::vector<uint64_t> out;
  for (uint64_t k = 1; k <= count && k <= 8; ++k) out.push_back(k);
  if (count > 8) {
    const uint64_t stride = std::max<uint64_t>(1, (count - 8) / 40);
    for (uint64_t k = 9; k < count; k += stride) out.push_back(k);
    out.push_back(count);
  }
  return out;
}

TEST_P(FaultSweepTest, EveryFailingCallEndsCleanly) {
  std::string step;
  for (const std::string& p : scenario(Run::kChecked, &step))
    ADD_FAILURE() << "without faults: " << p;
  ASSERT_FALSE(HasFailure());
  EngineResetCallCounts();
  scenario(Run::kCounting, &step);
  std::map<std::string, uint64_t> counts;
  for (const std::string& s : fallibleServices()) counts[s] = EngineCallCount(s.c_str());
  ASSERT_GT(counts["SYSNativeAlloc"], 0u);
  ASSERT_GT(counts["DAGetAnno"], 0u);
  uint32_t runs = 0, fired = 0, failed = 0;
  for (const auto& [service, count] : counts) {
    for (uint64_t k : callsToFail(count)) {
      EngineClearFaults();
      EngineFailCall(service.c_str(), static_cast<uint32_t>(k), ANERR_FAILED);
      const std::vector<std::string> problems = scenario(Run::kFaulty, &step);
      ++runs;
      if (!step.empty()) ++fired;
      if (problems.empty()) continue;
      // Report a few cases in full; the count tells the rest.
      if (++failed <= 12)
        ADD_FAILURE() << service << " #" << k << " of " << count << " failing in " << step << ": "
                      << problems.front() << " (" << problems.size() << " problem(s))";
    }
#if defined(__SANITIZE_ADDRESS__)
    // Module memory outside host blocks (its tables) too, once a service:
    // the check scans the whole heap.
    if (__lsan_do_recoverable_leak_check() != 0) {
      ADD_FAILURE() << "memory leaked while failing calls of " << service;
      return;
    }
#endif
  }
  EngineClearFaults();
  EXPECT_EQ(0u, failed) << "of " << runs << " runs";
  EXPECT_GT(fired, runs / 2) << "most injected faults fire";
}

INSTANTIATE_TEST_SUITE_P(Examples, FaultSweepTest, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& info) {
                           std::string name = info.param.document;
                           name = name.substr(name.find('/') + 1);
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

}  // namespace
