#pragma once

// The user-defaults keys of the editor and goal preferences. Code that reads
// one of them directly must use the default EditorSettings documents.
namespace EditorSettingsKeys {

inline constexpr char appearance[] = "app_appearance";
inline constexpr char colorOverrides[] = "editor_colors";
inline constexpr char fontFamily[] = "editor_font_family";
inline constexpr char fontSize[] = "editor_font_size";
inline constexpr char spellCheck[] = "tiptap_spellcheck";
inline constexpr char typewriter[] = "is_typewriter_mode";
inline constexpr char focusMode[] = "tiptap_focus_mode";
inline constexpr char dropCap[] = "tiptap_drop_cap";
inline constexpr char contentWidth[] = "tiptap_content_width";
inline constexpr char readAloudVoice[] = "read_aloud_voice";
inline constexpr char readAloudRate[] = "read_aloud_rate";
inline constexpr char allowsWritingTools[] = "allow_writing_tools";
inline constexpr char dailyGoal[] = "daily_word_goal";
inline constexpr char weeklyGoal[] = "weekly_word_goal";

}  // namespace EditorSettingsKeys
