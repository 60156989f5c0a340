#include "services/analytics/zq_analysis_manager.h"

void ZQAnalysisManager::CustomEvent(const std::string&) {}
