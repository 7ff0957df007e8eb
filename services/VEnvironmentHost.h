#pragma once

class VString;

/// What the environment asks of the host it runs in: to show an alert. The
/// host bridge answers it, installed while the bridge lives (from start-up
/// to shut-down). Without one, as before start-up or in tests below the
/// host's floor, an alert shows nothing.
class VEnvironmentHost {
 public:
  VEnvironmentHost() = default;
  VEnvironmentHost(const VEnvironmentHost&) = delete;
  VEnvironmentHost& operator=(const VEnvironmentHost&) = delete;
  virtual ~VEnvironmentHost() = default;

  virtual void ShowAlert(VString& text) = 0;
};

/// The installed host, or null.
VEnvironmentHost* GetEnvironmentHost();
/// Installs the host (not owned); null removes it.
void SetEnvironmentHost(VEnvironmentHost* host);
