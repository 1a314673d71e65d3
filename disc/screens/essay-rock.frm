; The genre essay on Rock.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-rock.frm")
  ("Include In History" true)
  ("History Text" "Rock")
  ("Background Image" "article.bmp")
  ("Article" "essays/rock.rtf")
  ("Resource Table" "reading.tbl"))
