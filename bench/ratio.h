// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Our path and its anchor timed alternately within every iteration (which one goes
// first alternates too), so that both see the same machine load. The iteration
// time is ours; the counters give both medians and the median of the per-iteration
// ratios. `prepare`, when given, runs untimed before ours; `settle` untimed after it,
// so that work ours leaves behind (a spooler's) is not charged to the anchor.
inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double SecondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void Interleaved(benchmark::State& state, const std::function<void()>& ours,
                        const std::function<void()>& anchor,
                        const std::function<void()>& prepare = {},
                        const std::function<void()>& settle = {}) {
  std::vector<double> oursS;
  std::vector<double> anchorS;
  std::vector<double> ratios;
  bool oursFirst = true;
  for (auto _ : state) {
    double a = 0;
    double o = 0;
    if (oursFirst) {
      if (prepare) prepare();
      o = SecondsOf(ours);
      if (settle) settle();
      a = SecondsOf(anchor);
    } else {
      a = SecondsOf(anchor);
      if (prepare) prepare();
      o = SecondsOf(ours);
      if (settle) settle();
    }
    oursFirst = !oursFirst;
    state.SetIterationTime(o);
    oursS.push_back(o);
    anchorS.push_back(a);
    ratios.push_back(a > 0 ? o / a : 0);
  }
  state.counters["ours_ms"] = Median(oursS) * 1e3;
  state.counters["anchor_ms"] = Median(anchorS) * 1e3;
  state.counters["ratio"] = Median(ratios);
}
