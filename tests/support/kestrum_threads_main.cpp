// The program built for the tests with its thread count forced: `kestrum_threads N args...` runs
// kestrum's own main on args with the pool held at N threads, so that the end-to-end cases can show that
// every output is the same on one thread and on several. Never installed or shipped.
#include <cstdlib>
#include <vector>

#include "foundation/thread_pool.h"

int kestrumMain(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  poolForceThreads(std::atoi(argv[1]));
  std::vector<char*> args{argv[0]};
  for (int k = 2; k < argc; ++k) args.push_back(argv[k]);
  args.push_back(nullptr);
  return kestrumMain(argc - 1, args.data());
}
