#pragma once
// The prompts and messages that the wire-cut and milling operations share.

inline constexpr const char* kOriginPrompt = "加工原点を入力して下さい。";
inline constexpr const char* kClosedElementPrompt = "輪郭加工要素を選択して下さい。";
inline constexpr const char* kApproachPrompt = "開始点を入力して下さい。";
inline constexpr const char* kChangeApproach = "アプローチ点 を 変更して下さい。";
inline constexpr const char* kContourBroken = "輪郭が切れています。";
inline constexpr const char* kTooManyContourElements = "輪郭構成要素が多すぎます。";
