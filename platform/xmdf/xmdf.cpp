// Placeholder until the HDF5 layer lands: every entry point fails.
#include "platform/xmdf/xmdf.h"

int xfopenfile_f(std::string_view, bool, std::int32_t&) { return -1; }
int xfcreatefile_f(std::string_view, std::int32_t&, bool) { return -1; }
int xfclosefile_f(std::int32_t) { return -1; }
int xfgetlibraryversionfile_f(std::int32_t, float&) { return -1; }
int xfgetscalardatasetsinfo_f(std::int32_t, std::int32_t&, std::int32_t&) { return -1; }
int xfgetvectordatasetsinfo_f(std::int32_t, std::int32_t&, std::int32_t&) { return -1; }
int xfgetscalardatasetpaths_f(std::int32_t, std::int32_t, std::int32_t, std::span<char>) { return -1; }
int xfgetvectordatasetpaths_f(std::int32_t, std::int32_t, std::int32_t, std::span<char>) { return -1; }
int xfopengroup_f(std::int32_t, std::string_view, std::int32_t&) { return -1; }
int xfclosegroup_f(std::int32_t) { return -1; }
int xfgetdatasetnumvals_f(std::int32_t, std::int32_t&) { return -1; }
int xfgetdatasetnumactive_f(std::int32_t, std::int32_t&) { return -1; }
int xfgetdatasetnumtimes_f(std::int32_t, std::int32_t&) { return -1; }
int xfgetdatasettimeunits_f(std::int32_t, std::string&) { return -1; }
int xfgetdatasettimes_f(std::int32_t, std::int32_t, std::span<double>) { return -1; }
int xfreadscalarvaluestimestep_f(std::int32_t, std::int32_t, std::int32_t, std::span<float>) { return -1; }
int xfreadvectorvaluestimestep_f(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::span<float>) { return -1; }
int xfreadactivitytimestep_f(std::int32_t, std::int32_t, std::int32_t, std::span<std::int32_t>) { return -1; }
int xfcreategenericgroup_f(std::int32_t, std::string_view, std::int32_t&) { return -1; }
int xfcreatescalardataset_f(std::int32_t, std::string_view, std::string_view, std::string_view, std::int32_t, std::int32_t&) { return -1; }
int xfcreatevectordataset_f(std::int32_t, std::string_view, std::string_view, std::string_view, std::int32_t, std::int32_t&) { return -1; }
int xfwritescalartimestep_f(std::int32_t, double, std::int32_t, std::span<const float>) { return -1; }
int xfwritevectortimestep_f(std::int32_t, double, std::int32_t, std::int32_t, std::span<const float>) { return -1; }
int xfwriteactivitytimestep_f(std::int32_t, std::int32_t, std::span<const std::int8_t>) { return -1; }
int xfcloseall() { return 0; }
