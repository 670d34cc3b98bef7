// Placeholder so the target has a translation unit until its first source lands.
