#pragma once
// The process's resident memory, as the kernel counts it.
namespace bench {

long residentKiB();

}  // namespace bench
