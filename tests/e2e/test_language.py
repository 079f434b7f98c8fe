"""Which language a run speaks, as the state document reports it: --lang with its fallback
chain, English for a language without a catalogue, and a headless run that does not follow
the machine's environment."""
import os
import unittest

import harness


def language(*args, env=None):
    saved = dict(os.environ)
    os.environ.update(env or {})
    try:
        code, docs, err = harness.run("--headless", "--frames", "2", "--dump-state", *args,
                                      check=False)
    finally:
        os.environ.clear()
        os.environ.update(saved)
    return code, (docs[-1]["language"] if docs else None), err


class Language(unittest.TestCase):
    def test_lang_falls_back_through_its_parent_to_english(self):
        for asked, spoken in (("de", "de"), ("de_AT.UTF-8", "de"), ("ar-EG", "ar"),
                              ("sw", "en"), ("en-GB", "en"), ("pt_BR", "pt-BR"), ("pt-PT", "pt"),
                              ("zh-TW", "zh-Hant")):
            code, doc_language, _ = language("--lang", asked)
            self.assertEqual((code, doc_language), (0, spoken), asked)

    def test_a_bad_code_is_refused_with_one_line(self):
        code, _, err = language("--lang", "de;rm -rf /")
        self.assertEqual(code, 2)
        self.assertIn("--lang", err)

    def test_headless_runs_speak_english_whatever_the_environment_says(self):
        env = {"LANGUAGE": "de", "LANG": "ar_EG.UTF-8", "LC_ALL": "ja_JP.UTF-8"}
        self.assertEqual(language(env=env)[:2], (0, "en"))


if __name__ == "__main__":
    harness.setup()
    unittest.main()
