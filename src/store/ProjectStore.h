#pragma once

class ProjectDoc;

namespace ProjectStore {

// Stamps lastModifiedDate with the current time, then writes "project.json"
// and the same bytes to ".tarnwicket/project.backup.json", atomically.
void saveManifest(ProjectDoc& project);

}  // namespace ProjectStore
